/*
 * Gives the stable's screens their speaker dialogs, side menus and access to the training files.
 * say and speak both end in speakButtons, which fills and shows one SpeakerDialog.
 * readTrainingFiles loads horses and dates into two buffers indexed by the same k; callers edit
 * them in place through line and datesOf, and nothing reaches the disk until writeHorseFile or
 * writeTrainingFiles is called.
 */
#include "stable/stable_talk.h"

#include <cstdio>
#include <cstring>

#include "core/game_state.h"
#include "core/menu.h"
#include "core/speaker.h"
#include "core/window_stack.h"
#include "display/mouse.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "records/ordered_action.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "records/record_file.h"

namespace {

uint8_t portrait[kPortraitBufferSize];

}  // namespace

Speaker trainer() { return {"chokyosi.xg4", " 調 教 師 "_sj}; }
Speaker stableLad() { return {"kyumuin.xg4", " 厩 務 員 "_sj}; }
Speaker exclusiveJockey() { return {"senzoku.xg4", " 専属騎手 "_sj}; }

// The last button must be the cancelling one, because an answer out of range is turned into it:
// with two buttons, -1 becomes 1. Without buttons the dialog's own result is returned.
int speakButtons(const Speaker& who, int x, int y, const std::vector<std::string>& lines,
                 const std::vector<const char*>& buttons) {
    SpeakerDialog d;
    d.x = static_cast<int16_t>(x);
    d.y = static_cast<int16_t>(y);
    d.pictureBuffer = who.picture ? portrait : nullptr;
    d.pictureFile = who.picture;
    d.caption = who.caption;
    d.lines = static_cast<int16_t>(lines.size() < kSpeakerMaxLines ? lines.size() : kSpeakerMaxLines);
    // The dialog holds pointers into the caller's strings, so lines must stay unchanged until it
    // closes. Lines and buttons beyond kSpeakerMaxLines are dropped.
    for (int i = 0; i < d.lines; ++i) d.text[i] = lines[i].c_str();
    d.buttons = static_cast<int16_t>(buttons.size() < kSpeakerMaxLines ? buttons.size() : kSpeakerMaxLines);
    for (int i = 0; i < d.buttons; ++i) d.buttonLabels[i] = buttons[i];
    const int chosen = showSpeakerDialog(d);
    // A dialog that could not open counts as cancelled.
    if (d.buttons > 0 && (chosen < 0 || chosen >= d.buttons)) return d.buttons - 1;
    return chosen;
}

int speak(const Speaker& who, int x, int y, const std::vector<std::string>& lines,
          std::initializer_list<const char*> buttons) {
    return speakButtons(who, x, y, lines, std::vector<const char*>(buttons));
}

void say(const Speaker& who, const std::vector<std::string>& lines) { speak(who, kTalkX, kTalkY, lines); }

int sideMenu(int x, int y, const std::vector<const char*>& items) {
    const int n = static_cast<int>(items.size());
    const Extent e = menuExtent(x, y, n, items.data());
    // Without a saved background the menu could not be removed again, so it isn't shown; callers
    // take the -1 as leaving.
    if (saveRect(x, y, e.right, e.bottom) != 0) return -1;
    const int chosen = runMenu(x, y, n, items.data(), nullptr);
    // The pointer is hidden while the background is put back, so that the two don't draw over each
    // other.
    hideMouse();
    restoreRect(x, y, e.right, e.bottom);
    showMouse();
    return chosen;
}

int rightMenuX(const std::vector<const char*>& items) {
    // Measured at x 0, the right edge equals the menu's width: a right edge of 120 gives x 512,
    // and the menu ends at 632.
    const Extent e = menuExtent(0, 0, static_cast<int>(items.size()), items.data());
    return 632 - e.right;
}

// k is not checked and must be below count. The pointer leads into the buffer and is invalid once
// that is resized.
char* TrainingFiles::line(int k) {
    return horses.data() + kTrainingHorses.headerLength + size_t(k) * kTrainingHorses.layout->length;
}
char* TrainingFiles::datesOf(int k) {
    return dates.data() + kTrainingDates.headerLength + size_t(k) * kTrainingDates.layout->length;
}

TrainingFiles readTrainingFiles() {
    TrainingFiles f;
    f.horses = readWholeFile(kTrainingHorses.name);
    const int length = kTrainingHorses.layout->length;
    if (f.horses.size() >= size_t(kTrainingHorses.headerLength))
        f.count = static_cast<int>((f.horses.size() - kTrainingHorses.headerLength) / length);
    // Cuts off an incomplete last line: three whole lines and part of a fourth leave a count of 3.
    // A file without a whole line ends up as an empty buffer, header included.
    f.horses.resize(kTrainingHorses.headerLength + size_t(f.count) * length);
    if (f.count == 0) f.horses.clear();
    f.dates = f.count > 0 ? trainingDatesFor(f.count) : std::string();
    return f;
}

bool writeTrainingFiles(const TrainingFiles& f) {
    // With no horses the buffers are empty, so writing them would replace the files with nothing;
    // this counts as success.
    if (f.count == 0) return true;
    OrderedAction action;
    // Both files go into one action, dates staged before horses, as their lines belong together by
    // index.
    stageWholeFile(action, kTrainingDates.name, f.dates);
    stageWholeFile(action, kTrainingHorses.name, f.horses);
    return runOrderedAction(action);
}

// For changes that leave the dates alone, such as a booking.
bool writeHorseFile(const TrainingFiles& f) {
    if (f.count == 0) return true;
    return plat::replaceGameFile(kTrainingHorses.name, f.horses.data(), f.horses.size());
}

std::string todayDigits() {
    const GameState& g = game();
    char text[16];
    // The remainders keep each part to two digits: year 1998, month 4, day 7 gives "980407".
    std::snprintf(text, sizeof text, "%02d%02d%02d", g.year % 100, g.month % 100, g.day % 100);
    return text;
}

std::string paddedName(std::string_view name, size_t width) {
    // Takes at most 18 bytes and drops trailing blanks before padding: "ABC" with width 20 gets 17
    // blanks. A name longer than width is not shortened to it.
    std::string s(name.substr(0, 18));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}
