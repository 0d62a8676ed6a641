/*
 * Runs the exclusive jockey's activity menu: a picked activity is confirmed over its picture,
 * talked about, and dated in the activity file. The menu index also selects the picture, the
 * conversation group and the date field, so a change to the order of one must be made in all of
 * them.
 */
#include "stable/jockey_actions.h"

#include <vector>

#include "core/random.h"
#include "platform/files.h"
#include "platform/sj_literal.h"
#include "records/conversation.h"
#include "rules/condition_bonus.h"
#include "stable/stable_talk.h"

namespace {

constexpr int kDate = 4;
constexpr int kPictureX = 200, kPictureY = 72;

const std::vector<const char*>& activityItems() {
    static const std::vector<const char*> items = {"通常訓練"_sj, "地獄特訓"_sj, "精神修養"_sj, " ﾘﾗｯｸｽ  "_sj,
                                                   " デート "_sj, " お  酒 "_sj, " 戻  る "_sj};
    return items;
}

}  // namespace

const char* activityPicture(int activity, int draw) {
    static const char* pictures[kJockeyActivities] = {"FUKKIN.XG4", "HELL.XG4", "SHUGYO.XG4",
                                                      "RELAX.XG4",  "DATE.XG4", "DRINK.XG4"};
    // The menu draws from 1 to 100 for this activity alone and passes 0 for the others, so this
    // picture comes up about once in a hundred.
    if (activity == kDate && draw == 50) return "BEARERS.XG4";
    return activity >= 0 && activity < kJockeyActivities ? pictures[activity] : nullptr;
}

std::string withActivity(const std::string& activities, int activity, const std::string& today) {
    // Content of any other size is replaced by the default, so the field lookup below works on a
    // buffer of the expected length.
    std::string bytes = activities.size() == size_t(kJockeyActivityBytes) ? activities : defaultJockeyActivities();
    setText(activityAt(bytes.data(), activity), diary_field::date, today);
    return bytes;
}

void jockeyActions() {
    // The trainer's talk of this visit comes back afterwards.
    keepConversation();
    const std::vector<const char*>& items = activityItems();
    const int x = rightMenuX(items);
    for (;;) {
        const int a = sideMenu(x, kMenuY, items);
        // Both a menu that returned a negative value and the last item, which lies past the
        // activities, end the visit.
        if (a < 0 || a >= kJockeyActivities) break;
        const int draw = a == kDate ? randomRange(1, 100) : 0;
        const Speaker shown{activityPicture(a, draw), items[size_t(a)]};
        // Only the first button goes on; cancelling returns to the menu before any talk is drawn
        // or date recorded.
        if (speak(shown, kPictureX, kPictureY, {}, {"決定"_sj, "取消"_sj}) != 0) continue;
        const int lines = drawConversation(a);
        std::vector<std::string> talk;
        for (int i = 0; i < lines; ++i) talk.push_back(conversationLine(i));
        say(exclusiveJockey(), talk);
        const std::string bytes = withActivity(jockeyActivities(), a, todayDigits());
        plat::replaceGameFile(kJockeyActivityFile, bytes.data(), bytes.size());
    }
    restoreConversation();
}
