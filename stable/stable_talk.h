// What the stable's screens share: the people who speak there, the menus at
// the sides of the screen, and the player's horse files as the stable reads
// and writes them.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The people of the stable.
struct Speaker {
    const char* picture;  // nullptr: no portrait
    const char* caption;  // Shift-JIS, nullptr: none
};
Speaker trainer();
Speaker stableLad();
Speaker exclusiveJockey();

// A speaker dialog at (x, y): lines of text (Shift-JIS) and buttons. The
// chosen button, the last one on cancel; without buttons the key that
// closed it.
int speak(const Speaker& who, int x, int y, const std::vector<std::string>& lines,
          std::initializer_list<const char*> buttons = {});
int speakButtons(const Speaker& who, int x, int y, const std::vector<std::string>& lines,
                 const std::vector<const char*>& buttons);
// Where the stable's messages stand.
constexpr int kTalkX = 176, kTalkY = 120;
// A message of the stable lad or the trainer at the usual place.
void say(const Speaker& who, const std::vector<std::string>& lines);

// A menu at x, y whose area is saved and restored; the item chosen (the
// last on cancel), -1 when its area could not be saved.
int sideMenu(int x, int y, const std::vector<const char*>& items);
constexpr int kLeftMenuX = 16, kMenuY = 48;
// The x of a menu of these items standing at the right edge.
int rightMenuX(const std::vector<const char*>& items);

// The player's horses in training, read whole: USERHORS.DTA's bytes and
// USERHORS.URA made to hold a line for each of them.
struct TrainingFiles {
    std::string horses;  // USERHORS.DTA (empty when missing)
    std::string dates;   // USERHORS.URA, padded with blank lines to the horses
    int count = 0;
    char* line(int k);  // the RacehorseLine of horse k
    char* datesOf(int k);
};
TrainingFiles readTrainingFiles();
// Writes both files back as one action; false when a write failed (it has
// been told).
bool writeTrainingFiles(const TrainingFiles& files);
bool writeHorseFile(const TrainingFiles& files);

// Today as six digits "%02d%02d%02d" (year, month, day).
std::string todayDigits();
// A horse's name (18 bytes) without its trailing blanks, padded with blanks
// to width.
std::string paddedName(std::string_view name, size_t width);
