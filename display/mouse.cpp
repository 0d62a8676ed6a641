/*
 * Keeps the pointer's visibility and last reading, and converts between display and logical
 * coordinates by the display origin. Call resetMouse first: until it finds a mouse, the pointer is
 * neither shown, read nor moved.
 */
#include "display/mouse.h"

#include "display/screen.h"
#include "platform/input.h"

namespace {
bool present = false;
bool visible = false;
MouseState state;
}  // namespace

int resetMouse() {
    visible = false;
    plat::setPointerShown(false);
    present = plat::mouseAvailable();
    return present ? 2 : 0;
}

void showMouse() {
    if (visible || !present) return;
    plat::setPointerShown(true);
    visible = true;
}

void hideMouse() {
    if (!visible) return;
    if (present) plat::setPointerShown(false);
    visible = false;
}

const MouseState& getMouseState() {
    if (present) {
        plat::PointerState p = plat::readPointer();
        state.left = p.left ? -1 : 0;
        state.right = p.right ? -1 : 0;
        // The column origin counts bytes of eight pixels: with origin column 1, display x 20
        // becomes 12.
        state.x = static_cast<int16_t>(p.x - display().originColumn * 8);
        state.y = static_cast<int16_t>(p.y - display().originRow);
    }
    return state;
}

void setMousePosition(int x, int y) {
    if (present) plat::movePointer(x + display().originColumn * 8, y + display().originRow);
}

int pollKey() { return plat::pollKeyByte(); }

bool mouseVisible() { return visible; }
