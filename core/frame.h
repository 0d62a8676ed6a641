// The screen frame: date bar with system button, cash, post time and date;
// the scene below it; the system menu and the hidden words.
#pragma once

constexpr int kSystemButtonRight = 8 * 12 + 12;  // R of the date bar layout

void openScene(const char* pictureFile, const char* title);
void drawDateBar();
void showCash();
void drawDateText();
void drawPostTimeBox(const char* text);
void clearPostTimeBox();
void drawSystemButton(bool raised);
void openSystemMenu();
void setMusicItemOn(bool on);
void hiddenWordFeed(int byte);
void pushScreen();
void popScreen();
void drawWindowSaveStatus();
