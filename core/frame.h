// The screen frame: date bar with system button, cash, post time and date;
// the scene below it; the system menu, the hidden words and the debug keys.
#pragma once
#include <string>

constexpr int kSystemButtonRight = 8 * 12 + 12;          // R of the date bar layout
constexpr int kPostTimeLeft = kSystemButtonRight + 169;  // P

// The six user-defined characters of the emblem, F0A1h..F0A6h.
extern const char kEmblem[13];

void openScene(const char* pictureFile, const char* title);
const std::string& sceneName();
void drawDateBar();
void showCash();
void drawDateText();
void drawPostTimeBox(const char* text);
void clearPostTimeBox();
void drawSystemButton(bool raised);
void openSystemMenu();
void setMusicItemOn(bool on);
// The post time of the next race in the date bar, after the clock; cleared
// after the last race.
void updatePostTime();
// The debug keys ("s": palette dump), fed by readKey with every typed byte.
void debugKeyFeed(int byte);
void pushScreen();
void popScreen();
// The window-save status of the debug mode at (376, 32).
void drawWindowSaveStatus();

// The value with no decimals, digits grouped by three with ",", put into
// format at its "%s".
std::string formatMoney(double value, const char* format);

// The free-memory figure of the debug system menu.
long freeMemoryBytes();
