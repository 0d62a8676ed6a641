// The speaker dialog: every person of the game talks through it, with a
// portrait, a caption naming the role, the spoken lines and buttons.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

constexpr int kSpeakerMaxLines = 20;

struct SpeakerDialog {
    int16_t x = 0, y = 0;               // top-left; x is rounded up to a multiple of 8
    int16_t lines = 0;                  // text lines (0 for none)
    int16_t buttons = 0;                // buttons (0: wait for a click or key)
    uint8_t* pictureBuffer = nullptr;   // where the portrait is loaded
    const char* pictureFile = nullptr;  // portrait; none when this or the buffer is null
    const char* caption = nullptr;
    const char* text[kSpeakerMaxLines] = {};
    const char* buttonLabels[kSpeakerMaxLines] = {};
};

// The size a portrait buffer must have: any XG4 file.
constexpr int kPortraitBufferSize = 65535;

// Shows the dialog; returns the chosen button's index, or without buttons
// the key of waitClickOrKey (which honours timeoutSeconds).
int showSpeakerDialog(const SpeakerDialog& dialog);

// The keep-open flag: the dialog draws itself and returns at once; the
// caller closes it later with closeKeptSpeakerDialog.
void setSpeakerKeepOpen(bool keep);
void closeKeptSpeakerDialog();

// The text background's colours for a place: three colour numbers.
struct SpeakerColours {
    int a, b, c;
};
SpeakerColours speakerColours(int place);

// Where a dialog's parts lie, as computed from its descriptor.
struct SpeakerLayout {
    int x, y, right, bottom;
    int pictureWidth, pictureHeight;  // 0 without a portrait
    int textLeft, textWidth;
    int buttonLeft, buttonWidth;
};
SpeakerLayout speakerLayout(const SpeakerDialog& dialog, int pictureWidth, int pictureHeight);

// A person of a place speaks at (120, 100): the portrait, the caption, the
// lines and the buttons (none: a click or key closes it). The first line is
// padded with blanks to the longest, since the text box is as wide as the
// first line. Returns as showSpeakerDialog.
int speakLines(const char* pictureFile, const char* caption, std::vector<std::string> lines,
               std::initializer_list<const char*> buttons = {});
// Pads lines[0] with blanks to the longest of the count lines.
void padFirstLine(std::string* lines, int count);
