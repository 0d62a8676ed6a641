// The message windows are drawn by the menu layer, which is not built yet.
// Until it is, a question cannot be put to the player: it is answered "no"
// (nothing changes), a notice is not shown, and readKey maps the keyboard
// alone without windows.
#include "core/dialogs.h"

#include "display/mouse.h"

int askYesNo(int, const char* const*) { return 1; }

void showNotice(int, const char* const*) {}

int readKey() {
    int byte = pollKey();
    if (byte < 0) return 0;
    if (byte == 0) {
        switch (pollKey()) {
            case 72: return 11;
            case 80: return 10;
            case 75: return 8;
            case 77: return 12;
            case 71: return 17;
            default: return 0;
        }
    }
    if (byte == ' ') return 13;
    return byte;
}
