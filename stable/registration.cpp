#include "stable/registration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/frame.h"
#include "core/game_state.h"
#include "core/speaker.h"
#include "core/window_stack.h"
#include "data/horse_register.h"
#include "data/list_window.h"
#include "data/player_files.h"
#include "data/race_files.h"
#include "data/selectable_jockeys.h"
#include "display/mouse.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "stable/stable_talk.h"

namespace {

constexpr int kBookingBytes = 27;
constexpr int kBookingRaceBytes = 12;  // month, day and race number
constexpr int kBookingCourse = 12;     // the course's name in the booking
constexpr int kBookingJockey = 17;     // the jockey's short name in the booking

// A race list row as a whole line (blank-padded), so that its fields can be
// read by the line's layout.
std::string asLine(std::string_view row) {
    std::string line(row.substr(0, race_list_line::layout.length));
    line.resize(race_list_line::layout.length, ' ');
    return line;
}

// Two characters of the line with a leading '0' shown as a blank.
std::string twoCharacters(std::string_view field) {
    // Exactly two bytes come back, since bookingFor lays them over two bytes of a fixed layout.
    // "05" becomes " 5" and "10" stays. horseState prints today's date with "%2d" and recognises a
    // booking only in this form.
    std::string s(field.substr(0, 2));
    s.resize(2, ' ');
    if (s[0] == '0') s[0] = ' ';
    return s;
}

const std::string& bookingTemplate() {
    static const std::string t = [] {
        // The literal fills bytes 0 to 11, with two blanks before each two-byte sign, so the
        // numbers go to 0, 4 and 8; resize adds the blanks from 12 to 26.
        std::string s = "  月  日  Ｒ"_sj;
        s.resize(kBookingBytes, ' ');
        return s;
    }();
    return t;
}

}  // namespace

std::string bookingFor(int course, std::string_view raceLine, std::string_view jockeyShortName) {
    const std::string line = asLine(raceLine);
    std::string booking = bookingTemplate();
    booking.replace(0, 2, twoCharacters(fieldBytes(line.data(), race_list_line::month)));
    booking.replace(4, 2, twoCharacters(fieldBytes(line.data(), race_list_line::day)));
    booking.replace(8, 2, twoCharacters(fieldBytes(line.data(), race_list_line::raceNo)));
    booking.replace(kBookingCourse, 4, std::string(courseName(course), 4));
    std::string jockey(jockeyShortName.substr(0, kJockeyShortNameBytes));
    jockey.resize(kJockeyShortNameBytes, ' ');
    booking.replace(kBookingJockey, kJockeyShortNameBytes, jockey);
    return booking;
}

// booking must come from bookingFor, so that both parts are there. The course at byte 12 is not
// compared: race 9 at another course on the same day also makes the jockey busy, while race 10
// does not.
int jockeyBusyWith(const std::string& horses, int k, std::string_view booking) {
    const int length = racehorse_line::layout.length;
    // Without this test the unsigned subtraction below would wrap for a file shorter than its
    // header.
    if (horses.size() < size_t(kTrainingHorses.headerLength)) return -1;
    const int count = static_cast<int>((horses.size() - kTrainingHorses.headerLength) / length);
    const std::string_view race = booking.substr(0, kBookingRaceBytes);
    const std::string_view jockey = booking.substr(kBookingJockey, kJockeyShortNameBytes);
    for (int other = 0; other < count; ++other) {
        if (other == k) continue;
        const char* line = horses.data() + kTrainingHorses.headerLength + size_t(other) * length;
        if (fieldBytes(line, racehorse_line::plannedRace).substr(0, kBookingRaceBytes) == race &&
            fieldBytes(line, racehorse_line::jockey) == jockey)
            return other;
    }
    return -1;
}

namespace {

// The jockey's picture dialog beside the jockey list, at the height of the
// picked row (above it when it would reach below the screen). 1 when the
// booking was made, 0 to pick again.
int confirmJockey(TrainingFiles& files, int k, const std::string& booking, int entry, const ListWindow& list, int row) {
    const SelectableJockey& jockey = selectableJockeys()[size_t(entry)];
    const Speaker who{jockey.picture.c_str(), jockey.shortName.c_str()};
    const int x = list.x - 52;
    int y = list.y + 25 + 20 * (row - list.top);
    // The portrait's size decides the dialog's height.
    SpeakerDialog probe;
    probe.x = static_cast<int16_t>(x);
    probe.y = static_cast<int16_t>(y);
    probe.caption = who.caption;
    probe.lines = 3;
    probe.buttons = 2;
    probe.text[0] = probe.text[1] = probe.text[2] = "";
    probe.buttonLabels[0] = "決定"_sj;
    const SpeakerLayout l = speakerLayout(probe, 96, 112);
    // A dialog from 300 to 400 gives 408 > 399, so y moves up by 100 + 20 to 180 and the dialog
    // ends at 280, one row's height above where it would have begun.
    if (l.bottom + 8 > 399) y -= l.bottom - l.y + 20;

    const int busy = jockeyBusyWith(files.horses, k, booking);
    if (busy >= 0) {
        const std::string name(fieldBytes(files.line(busy), racehorse_line::name));
        speak(who, x, y, {"すみません。その日は"_sj, paddedName(name, 20), "に乗りますので…    "_sj});
        return 0;
    }
    if (speak(who, x, y, {"承知しました"_sj}, {"決定"_sj, "取消"_sj}) != 0) return 0;

    char* line = files.line(k);
    // The 27 bytes run on from the planned race into the jockey's field, where jockeyBusyWith
    // looks for them, so race and jockey change together.
    std::memcpy(fieldAt(line, racehorse_line::plannedRace), booking.data(), booking.size());
    // The first record keeps the comma of its column boundary.
    setBoundary(line, racehorse_line::b56, k == 0);
    writeHorseFile(files);
    return 1;
}

// The course's race list, then the jockey. 1 when booked, 0 when the list
// was closed.
int chooseRace(TrainingFiles& files, int k, int course) {
    const std::string horseName(fieldBytes(files.line(k), racehorse_line::name));
    ListWindow races{};
    races.visible = 12;
    for (;;) {
        const int row = listFromFile(courseFileName(course, "dta"), races);
        if (row < 0) return 0;
        // A copy, because the jockey list overwrites listState.rows and bookingFor still needs the
        // race then.
        const std::string raceLine = asLine(listState.rows[row]);
        switch (checkRace(horseName, course, raceLine)) {
            case RaceChoice::Blank: continue;
            case RaceChoice::Today: say(trainer(), {"今日のレースに登録す"_sj, "ることはできません  "_sj}); continue;
            case RaceChoice::Ineligible: say(trainer(), {"出走条件に合いません"_sj}); continue;
            case RaceChoice::Eligible: break;
        }
        // The jockey list opens over the race list, whose rows it borrows.
        pushListState();
        ListWindow jockeys{};
        jockeys.visible = 6;
        jockeys.saveUnder = 1;
        int booked = 0;
        for (;;) {
            const int j = listFromFile(kSelectableJockeyFile, jockeys);
            if (j < 0) break;
            // confirmJockey uses the row as an index into selectableJockeys(), so rows past the
            // table are ignored.
            if (j >= kSelectableJockeys) continue;
            const std::string shortName(listState.rows[j],
                                        std::min<size_t>(std::strlen(listState.rows[j]), kJockeyShortNameBytes));
            booked = confirmJockey(files, k, bookingFor(course, raceLine, shortName), j, jockeys, j);
            if (booked) break;
        }
        if (jockeys.drawn) {
            hideMouse();
            restoreRect(jockeys.x, jockeys.y, jockeys.right + 8, jockeys.bottom + 8);
            showMouse();
        }
        popListState();
        if (booked) return 1;
    }
}

}  // namespace

int registerHorse(int k) {
    TrainingFiles files = readTrainingFiles();
    if (k < 0 || k >= files.count) return 0;
    std::vector<const char*> courses;
    for (int c = 0; c < kRacecourses; ++c) courses.push_back(courseName(c));
    courses.push_back("戻る"_sj);
    for (;;) {
        const int course = sideMenu(kLeftMenuX, kMenuY, courses);
        if (course < 0 || course >= kRacecourses) return 0;
        // After a booking chooseRace returns with its race list still on the screen, so the screen
        // is saved before it and put back afterwards.
        pushScreen();
        const int booked = chooseRace(files, k, course);
        popScreen();
        if (booked) return 1;
    }
}
