#include "market/market_talk.h"

#include <algorithm>

#include "core/speaker.h"
#include "platform/sj_literal.h"

namespace {

uint8_t portrait[kPortraitBufferSize];

// The text box is as wide as the first line: it is padded with blanks to the
// longest line, so that every line stands inside it.
int speak(const char* picture, const char* caption, std::vector<std::string> lines,
          std::initializer_list<const char*> buttons) {
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    if (!lines.empty()) lines[0].resize(longest, ' ');
    SpeakerDialog d;
    d.x = 120;
    d.y = 100;
    d.lines = static_cast<int16_t>(std::min<size_t>(lines.size(), kSpeakerMaxLines));
    for (int i = 0; i < d.lines; ++i) d.text[i] = lines[static_cast<size_t>(i)].c_str();
    d.buttons = static_cast<int16_t>(buttons.size());
    int b = 0;
    for (const char* label : buttons) d.buttonLabels[b++] = label;
    d.pictureBuffer = portrait;
    d.pictureFile = picture;
    d.caption = caption;
    return showSpeakerDialog(d);
}

}  // namespace

void sellerSays(Seller seller, const std::vector<std::string>& lines) {
    if (seller == Seller::Market) speak("hisho.xg4", "  秘  書  "_sj, lines, {});
    else speak("tabanus2.xg4", " 他 馬 主 "_sj, lines, {});
}

void stableLadSays(const std::vector<std::string>& lines) { speak("kyumuin.xg4", " 厩 務 員 "_sj, lines, {}); }

int ownerTalks(const std::vector<std::string>& lines) {
    return speak("tabanus2.xg4", " 他 馬 主 "_sj, lines, {"一覧"_sj, "戻る"_sj});
}
