/*
 * Gives the speaker dialog each person's picture file, caption and lines; only the owner's talk
 * adds buttons, and it returns the dialog's result for the caller to act on.
 */
#include "market/market_talk.h"

#include "core/speaker.h"
#include "platform/sj_literal.h"

void sellerSays(Seller seller, const std::vector<std::string>& lines) {
    if (seller == Seller::Market) speakLines("hisho.xg4", "  秘  書  "_sj, lines, {});
    else speakLines("tabanus2.xg4", " 他 馬 主 "_sj, lines, {});
}

void stableLadSays(const std::vector<std::string>& lines) { speakLines("kyumuin.xg4", " 厩 務 員 "_sj, lines, {}); }

int ownerTalks(const std::vector<std::string>& lines) {
    return speakLines("tabanus2.xg4", " 他 馬 主 "_sj, lines, {"一覧"_sj, "戻る"_sj});
}
