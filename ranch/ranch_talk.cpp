/*
 * The speaking functions differ only in picture, caption and lines; the two without answers drop
 * the result of speakLines, while the covering question passes it on.
 */
#include "ranch/ranch_talk.h"

#include <initializer_list>
#include <vector>

#include "core/speaker.h"
#include "platform/sj_literal.h"
#include "ranch/ranch.h"

std::string trimmed(std::string_view sjis) {
    size_t n = sjis.size();
    while (n > 0 && sjis[n - 1] == ' ') --n;
    // Text of blanks alone becomes empty; a two-byte full-width blank stays.
    return std::string(sjis.substr(0, n));
}

void managerSays(std::initializer_list<std::string> lines) { speakLines("bokjocho.xg4", " 牧 場 長 "_sj, lines, {}); }

void trainerSays(std::initializer_list<std::string> lines) { speakLines("chokyosi.xg4", " 調 教 師 "_sj, lines, {}); }

int confirmCovering(const std::string& mare, const std::string& stallion) {
    return speakLines("tanetuke.xg4", " 種 付 け "_sj, {mare + "に"_sj, stallion + "を"_sj, "種付けしますか？"_sj},
                      {"決定"_sj, "取消"_sj});
}
