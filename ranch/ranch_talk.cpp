#include "ranch/ranch_talk.h"

#include <initializer_list>
#include <vector>

#include "core/speaker.h"
#include "platform/sj_literal.h"
#include "ranch/ranch.h"

namespace {

uint8_t portrait[kPortraitBufferSize];

int speak(const char* picture, const char* caption, std::vector<std::string> lines,
          std::initializer_list<const char*> buttons) {
    padFirstLine(lines.data(), static_cast<int>(lines.size()));
    SpeakerDialog d;
    d.x = 120;
    d.y = 100;
    d.lines = static_cast<int16_t>(lines.size());
    for (size_t i = 0; i < lines.size() && i < kSpeakerMaxLines; ++i) d.text[i] = lines[i].c_str();
    d.buttons = static_cast<int16_t>(buttons.size());
    int b = 0;
    for (const char* label : buttons) d.buttonLabels[b++] = label;
    d.pictureBuffer = portrait;
    d.pictureFile = picture;
    d.caption = caption;
    return showSpeakerDialog(d);
}

}  // namespace

std::string trimmed(std::string_view sjis) {
    size_t n = sjis.size();
    while (n > 0 && sjis[n - 1] == ' ') --n;
    return std::string(sjis.substr(0, n));
}

void padFirstLine(std::string* lines, int count) {
    size_t longest = 0;
    for (int i = 1; i < count; ++i) longest = std::max(longest, lines[i].size());
    if (count > 0 && lines[0].size() < longest) lines[0].resize(longest, ' ');
}

void managerSays(std::initializer_list<std::string> lines) {
    speak("bokjocho.xg4", " 牧 場 長 "_sj, lines, {});
}

void trainerSays(std::initializer_list<std::string> lines) {
    speak("chokyosi.xg4", " 調 教 師 "_sj, lines, {});
}

int confirmCovering(const std::string& mare, const std::string& stallion) {
    return speak("tanetuke.xg4", " 種 付 け "_sj, {mare + "に"_sj, stallion + "を"_sj, "種付けしますか？"_sj},
                 {"決定"_sj, "取消"_sj});
}
