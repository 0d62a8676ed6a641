// The off-track hall and the reference desk on the real game: a tipster's
// prediction and a ticket bought in the town, the race settled while the
// player is at home; the desk's viewers, which change no data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/game_state.h"
#include "tests/e2e/run_game.h"

namespace {

using e2e::GameDir;

// From the home out to the map, and a click on its ウインズ.
const std::string kToTheHall = "idle 5\nkey Enter\nuntil 市  街\nclick 470 246\nidle 50\n";

TEST(OffTrackE2E, APredictionAndATicketBoughtInTownArePaidWhileThePlayerIsHome) {
    GameDir dir;
    e2e::raceMorning(dir);
    const GameState before = e2e::savedWhole(dir);

    // 予想を買う, the first racecourse, the first tipster (no talk), the
    // prediction read; back; 売場, オッズ・購入, the first racecourse, one unit
    // on the win of every horse, the window closed; out to the map, home.
    std::string script =
        kToTheHall + "key Enter\nidle 30\nkey Enter\nidle 30\nkey Enter\nidle 50\nkey Enter\nidle 30\n" +
        "key Esc\nidle 30\nkey Down\nkey Enter\nidle 50\nkey Down\nkey Enter\nidle 30\nkey Enter\n" + "idle 50\n";
    for (int h = 0; h < 16; ++h)
        script += "click 460 " + std::to_string(110 + 16 * h) + "\nidle 20\ntype 1\nkey Enter\nidle 20\n";
    script += "click 32 44\nidle 30\nkey Esc\nidle 30\nkey Esc\nuntil 外出する\nquit\n";
    auto bought = dir.run(script);
    ASSERT_EQ(bought.status, 0) << bought.trace;
    EXPECT_NE(bought.trace.find("ウインズ（場外馬券売場）"), std::string::npos) << bought.trace;

    // The fee, 200 to 9,900 yen, is in the prediction's last line.
    const size_t feeLine = bought.trace.find("00円頂くよ");
    ASSERT_NE(feeLine, std::string::npos) << bought.trace;
    ASSERT_GE(feeLine, 2u);
    const int fee = std::stoi(bought.trace.substr(feeLine - 2, 2)) * 100;
    EXPECT_GE(fee, 200);
    EXPECT_LE(fee, 9900);
    EXPECT_NE(bought.trace.find("第１レースは"), std::string::npos) << "the next race is the first";

    const GameState held = e2e::savedWhole(dir);
    EXPECT_DOUBLE_EQ(held.money, before.money - fee - 1600);
    EXPECT_DOUBLE_EQ(held.ledger[kLedgerTipsters][kExpense], before.ledger[kLedgerTipsters][kExpense] + fee);
    EXPECT_DOUBLE_EQ(held.ledger[kLedgerTickets][kExpense], before.ledger[kLedgerTickets][kExpense] + 1600);
    for (int h = 0; h < 16; ++h) EXPECT_EQ(held.tickets[0][0][36 + h], 1) << h;

    // At home, the clock fast, past the first post time: the race is
    // settled unwatched and the winning ticket paid.
    e2e::changeSavedGame(dir, [](GameState& g) { g.waitCount = 1; });
    auto home = dir.run("idle 5\nuntil レース結果更新中\nidle 50\nquit\n");
    ASSERT_EQ(home.status, 0) << home.trace;
    const GameState after = e2e::savedWhole(dir);
    const double paid = after.ledger[kLedgerTickets][kIncome] - held.ledger[kLedgerTickets][kIncome];
    EXPECT_GT(paid, 0) << "one of the sixteen won";
    EXPECT_DOUBLE_EQ(after.money, before.money - fee - 1600 + paid);
    EXPECT_DOUBLE_EQ(after.ledger[kLedgerTickets][kExpense], before.ledger[kLedgerTickets][kExpense] + 1600);
    for (int h = 0; h < 16; ++h) EXPECT_EQ(after.tickets[0][0][36 + h], 0) << h;
}

TEST(OffTrackE2E, ATalkingTipsterIsReadBeforeThePrediction) {
    GameDir dir;
    e2e::raceMorning(dir);
    const GameState before = e2e::savedWhole(dir);

    // 予想を買う, the first racecourse, " 気学占い ": on this first purchase the
    // odds are computed while the tipster talks; a while later (a screenshot
    // marks the moment in the trace) the talk is still there, a key reads on,
    // the prediction is read and closed; back out to the map and home, where
    // the clock runs on.
    const std::string script =
        kToTheHall + "key Enter\nidle 30\nkey Enter\nidle 30\nkey Down 2\nkey Enter\n" +
        "idle 1000\nshot talk.png\nkey Enter\nuntil で決りだぁ！\nidle 30\nkey Enter\n" +
        "idle 30\nkey Esc\nidle 30\nkey Esc\nidle 30\nkey Esc\nuntil 外出する\nidle 3000\nquit\n";
    auto r = dir.run(script);
    ASSERT_EQ(r.status, 0) << r.trace;
    const size_t shot = r.trace.find("shot talk.png");
    ASSERT_NE(shot, std::string::npos) << r.trace;
    EXPECT_EQ(r.trace.rfind("で決りだぁ！", shot), std::string::npos) << "the prediction came before the talk was read";
    EXPECT_NE(r.trace.find("で決りだぁ！", shot), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find("外出する", r.trace.find("で決りだぁ！", shot)), std::string::npos) << "home again";

    const size_t feeLine = r.trace.find("00円頂くよ");
    ASSERT_NE(feeLine, std::string::npos);
    const int fee = std::stoi(r.trace.substr(feeLine - 2, 2)) * 100;
    EXPECT_DOUBLE_EQ(e2e::savedWhole(dir).money, before.money - fee);
}

// Every file of the game directory but the save, whose date may move, and
// the work file of saved screens.
std::map<std::string, std::string> dataFiles(const GameDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
        if (name == kSaveFileName || name == "TMPFILE") continue;  // the save's date, the work file
        auto v = dir.read(name);
        files[name] = std::string(v.begin(), v.end());
    }
    return files;
}

TEST(OffTrackE2E, TheDeskShowsItsViewersAndChangesNoDataFile) {
    GameDir dir;
    e2e::raceMorning(dir);
    const auto before = dataFiles(dir);

    // 資料を見る; 新聞 at 中山: the runners of rows 7 and 14, one after the
    // other, from the same card; 用語事典: the first term explained and closed
    // with a click, the third term from the same list, its explanation closed
    // with a key, the list closed; 経営管理表; 四季報, 重賞; 馬, 種馬, a
    // stallion's pedigree; 勝利Ｇ; back home.
    auto item = [](int x, int y, int i) {
        return "click " + std::to_string(x + 20) + " " + std::to_string(y + 16 + 20 * i) + "\nidle 50\n";
    };
    auto term = [](int row) { return "click 100 " + std::to_string(130 + 20 * row) + "\nidle 50\n"; };
    const std::string desk = "idle 5\nkey Down\nkey Enter\nidle 30\n";
    const std::string glossary =
        item(16, 60, 2) + term(0) + "click 400 150\nidle 50\n" + term(2) + "key Enter\nidle 50\nkey Esc\nidle 30\n";
    const std::string newspaper = item(16, 60, 0) +
                                  "click 170 136\nidle 100\nclick 200 200\nidle 100\nkey Esc\nidle 50\n" +
                                  "click 200 296\nidle 100\nkey Esc\nidle 50\nkey Esc\nidle 50\n";
    const std::string script = desk + newspaper + glossary + item(16, 60, 4) + "key Enter\nidle 30\n" +
                               item(16, 60, 1) + item(140, 100, 4) + "key Esc\nidle 30\n" + item(140, 100, 1) +
                               item(200, 140, 1) + "key Enter\nidle 50\nkey Esc\nidle 30\nkey Esc\nidle 30\n" +
                               item(200, 140, 3) + item(140, 100, 5) + item(16, 60, 6) + "key Esc\nidle 30\n" +
                               item(16, 60, 7) + "idle 30\nquit\n";
    auto r = dir.run(script);
    ASSERT_EQ(r.status, 0) << r.trace;
    // Two runners' cards from one newspaper.
    size_t cards = 0;
    for (size_t at = r.trace.find("収得賞金"); at != std::string::npos; at = r.trace.find("収得賞金", at + 1)) ++cards;
    EXPECT_EQ(cards, 2u) << r.trace;
    // Both explanations, the second from the list left open by the first.
    const size_t first = r.trace.find("一着になる馬を一頭だけ当てる馬券です。");
    ASSERT_NE(first, std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find("枠番の組み合わせ", first), std::string::npos) << r.trace;
    for (const char* shown : {"前日現金残", "種付権 一覧", "血統", "Ｇ\\uF0B1勝利馬"})
        EXPECT_NE(r.trace.find(shown), std::string::npos) << shown;
    // The desk's menu: every item centred in its button, the wins item with
    // its user-defined glyph as well.
    e2e::expectCentredLabels(r.trace, {"新  聞", "四 季 報", "用語事典", "番  組  表", "経営管理表", "持ち馬一覧表",
                                       "勝利Ｇ\\uF0B1", "戻  る"});
    const auto after = dataFiles(dir);
    for (const auto& [name, bytes] : after) {
        auto was = before.find(name);
        EXPECT_TRUE(was != before.end() && was->second == bytes) << name << " changed or appeared";
    }
    EXPECT_EQ(after.size(), before.size());
}

}  // namespace
