// The market and the lounge on the real game: from the home to the market, a
// racehorse bought and renamed through the grid, a mare bought, home again;
// the player's files, the register, the money and the ledger agree with what
// was bought. The lounge's purchase, and the season of three-year-olds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/offer_families.h"
#include "records/ordered_action.h"
#include "records/player_file_edits.h"
#include "records/player_files.h"
#include "tests/e2e/run_game.h"
#include "tests/support/golden.h"

namespace {

using e2e::GameDir;

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }
std::string text(const GameDir& dir, const std::string& name) {
    auto bytes = dir.read(name);
    return std::string(bytes.begin(), bytes.end());
}
void date(const GameDir& dir, int month) {
    e2e::changeSavedGame(dir, [&](GameState& g) {
        g.month = static_cast<int16_t>(month);
        g.hour = 12;
        g.waitCount = 99;  // a script takes well under a game minute
    });
}
bool has(const std::string& trace, const char* utf8) { return trace.find(utf8) != std::string::npos; }

// Out to the map and into a place; menus are clicked, the pointer parked
// after each click away from every window.
const std::string kPark = "idle 5\nmove 636 396\nidle 5\n";
const std::string kToMarket = "idle 5\nkey Enter\nuntil 市  街\nclick 105 102\nidle 25\n" + kPark;
const std::string kToLounge = "idle 5\nkey Enter\nuntil 市  街\nclick 306 117\nidle 25\n" + kPark;
const std::string kLocalHorses = "click 80 130\n" + kPark;  // 地方馬
const std::string kYoungHorses = "click 80 110\n" + kPark;  // 仔  馬
const std::string kMaresItem = "click 80 170\n" + kPark;    // 肌  馬
const std::string kBuy = "click 190 138\n" + kPark;         // 購入
// The first row of a list, and "買    う" in its pedigree window.
const std::string kFirstOffer = "key Down 5\nkey Enter\nidle 5\nkey Enter\n";
const std::string kHome = "key Esc\nidle 20\nkey Esc\nuntil 外出する\nquit\n";

std::string shotIn(const GameDir& dir, const char* name) { return (dir.path() / name).string(); }

TEST(MarketE2E, ARacehorseRenamedAndAMareBoughtAgreeWithTheFiles) {
    // The day's offers as this seed draws them: a first visit that only
    // opens the list of local horses.
    // The list as the player sees it: every price under a title that says
    // it counts 10,000 yen, and nothing drawn after the figures.
    GameDir first;
    const std::string firstStore = (first.path() / "glyphs.bin").string();
    golden::installGameGlyphs(firstStore);
    const std::string listShot = shotIn(first, "list.png");
    auto r = first.run(kToMarket + kLocalHorses + "idle 20\nshot " + listShot + "\nkey Esc\nidle 20\n" + kHome, {},
                       {{"TURFHOLD_GLYPHS", firstStore}});
    ASSERT_EQ(r.status, 0) << r.trace;
    golden::expectPngMatches(listShot, "tests/e2e/golden/market_list.png");
    const std::string local = text(first, kOfferLocalHorses.name), localIndex = text(first, kOfferLocalIndex.name);
    ASSERT_EQ(local.size(), 68u + 6 * 73u);
    const std::string mareOffers = text(first, kOfferMares.name), mareIndex = text(first, kOfferMaresIndex.name);
    ASSERT_EQ(mareOffers.size(), 52u + 6 * 55u);

    GameDir dir;
    const std::string store = (dir.path() / "glyphs.bin").string();
    golden::installGameGlyphs(store);
    const GameState start = e2e::savedGame(dir);
    const std::string registerBefore = text(dir, kHorseRegisterFile);
    const std::string shot = shotIn(dir, "market.png");
    // The horse: the last character of the proposal deleted, "リ" put in
    // its place, accepted; the secretary's talk. Then the first mare.
    r = dir.run(kToMarket + kLocalHorses + kFirstOffer + "until 馬名入力 3000\nidle 5\n" +
                    "key Left\nkey Enter\nkey Up\nkey Enter\nkey Down\nkey Right\nkey Enter\nidle 30\nshot " + shot +
                    "\nkey Enter\nidle 20\nkey Esc\nidle 20\n" + kMaresItem + kBuy + kFirstOffer +
                    "idle 20\nkey Enter\nidle 20\nkey Esc\nidle 20\nkey Esc\nidle 20\n" + kHome,
                {}, {{"TURFHOLD_GLYPHS", store}});
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "良い肌馬が買えましたね。"));
    golden::expectPngMatches(shot, "tests/e2e/golden/market_purchase.png");
    EXPECT_EQ(text(dir, kOfferLocalIndex.name), localIndex.substr(32)) << "the same offers as the first visit";

    // The horse in training, named as edited.
    const std::string offer = local.substr(68, 73);
    const size_t used = offer.find_last_not_of(' ', 17) + 1;
    std::string name = offer.substr(0, used - 2) + sj("リ");
    name.resize(18, ' ');
    const std::string horses = text(dir, kTrainingHorses.name);
    ASSERT_EQ(horses.size(), 62u + 69u);
    std::string line(69, ' ');
    markRecord(line.data(), racehorse_line::layout, false);
    line.replace(0, 26, offer.substr(0, 26));
    setText(line.data(), racehorse_line::name, name);
    const long weight = fieldNumber(horses.data() + 62, racehorse_line::bodyWeight);
    EXPECT_GE(weight, 400);
    EXPECT_LE(weight, 550);
    setNumber(line.data(), racehorse_line::bodyWeight, weight);
    EXPECT_EQ(horses, bytesAfterAppend(kTrainingHorses, "", line.data()));
    EXPECT_EQ(text(dir, kTrainingIndex.name), name + localIndex.substr(18, 14));
    EXPECT_EQ(text(dir, kTrainingDates.name).size(), 57u + 57u);
    std::string rest = local;
    bool removeFile = false;
    ASSERT_TRUE(bytesAfterRemoval(kOfferLocalHorses, rest, 0, removeFile));
    EXPECT_EQ(text(dir, kOfferLocalHorses.name), rest);

    // The mare at the ranch, as she was offered.
    EXPECT_EQ(text(dir, kMares.name), bytesAfterAppend(kMares, "", mareOffers.substr(52, 55).data()));
    EXPECT_EQ(text(dir, kMaresIndex.name), mareIndex.substr(0, 32));
    const long marePrice = fieldNumber(mareOffers.data() + 52, stud_line::price);

    // The register: the new record after the game's own, its index and table
    // entries, and the serial saved.
    const std::string reg = text(dir, kHorseRegisterFile);
    ASSERT_EQ(reg.size(), registerBefore.size() + kHorseRecordSize);
    EXPECT_EQ(reg.substr(0, registerBefore.size()), registerBefore);
    const std::string record = reg.substr(registerBefore.size());
    char serial[8];
    std::snprintf(serial, sizeof serial, "%07d", start.nextHorseSerial);
    EXPECT_EQ(record.substr(0, 29), serial + name + "0000");
    const std::string nam = text(dir, kHorseIndexFile), tbl = text(dir, kHorseTableFile);
    const std::string entry = nam.substr(nam.size() - 28);
    EXPECT_EQ(fieldNumber(entry.data(), horse_index::serial), start.nextHorseSerial);
    EXPECT_EQ(fieldBytes(entry.data(), horse_index::name), name);
    EXPECT_EQ(fieldNumber(entry.data(), horse_index::offset), static_cast<long>(registerBefore.size()));
    EXPECT_EQ(tbl.substr(tbl.size() - 22), entry.substr(0, 22));

    // The money and the day's ledger.
    const GameState end = e2e::savedGame(dir);
    const double paid = (fieldNumber(offer.data(), foal_line::price) + marePrice) * 10000.0;
    EXPECT_EQ(end.nextHorseSerial, start.nextHorseSerial + 1);
    EXPECT_EQ(end.money, start.money - paid);
    EXPECT_FALSE(heldAction(text(dir, "ACTION.JNL")));
    std::vector<unsigned char> save = dir.read(kSaveFileName);
    GameState ledger;
    decodeBlockC(ledger, save.data() + kBlockASize + kBlockBSize);
    EXPECT_EQ(ledger.ledger[kLedgerHorseTrade][kExpense], paid);
}

TEST(MarketE2E, TheLoungeOwnerSellsARacehorse) {
    GameDir dir;
    const std::string store = (dir.path() / "glyphs.bin").string();
    golden::installGameGlyphs(store);
    const std::string shot = shotIn(dir, "lounge.png");
    // "会話する", "一覧", the first offer, the proposal accepted.
    auto r = dir.run(kToLounge + "click 80 90\nidle 20\n" + kPark + "key Enter\nidle 20\n" + kFirstOffer +
                         "until 馬名入力 3000\nidle 5\nkey Enter\nidle 30\nshot " + shot +
                         "\nkey Enter\nidle 20\nkey Esc\nidle 20\nkey Esc\nidle 20\n" + kHome,
                     {}, {{"TURFHOLD_GLYPHS", store}});
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "ホテル・ラウンジ"));
    EXPECT_TRUE(has(r.trace, "しましたぞ。"));
    golden::expectPngMatches(shot, "tests/e2e/golden/lounge_purchase.png");
    EXPECT_EQ(text(dir, kTrainingHorses.name).size(), 62u + 69u);
    EXPECT_EQ(text(dir, kOfferOwnersHorses.name).size(), 68u + 5 * 73u);
    EXPECT_EQ(text(dir, kOfferOwnersIndex.name).size(), 5 * 32u);
}

TEST(MarketE2E, InJulyNoThreeYearOldsButLocalHorses) {
    GameDir dir;
    date(dir, 7);
    auto r = dir.run(kToMarket + kYoungHorses + kBuy + "key Enter\nidle 20\nkey Esc\nidle 20\n" + kLocalHorses +
                     "key Esc\nidle 20\n" + kHome);
    ASSERT_EQ(r.status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "三歳馬購入の季節は１～６月です"));
    EXPECT_FALSE(has(r.trace, " 仔    馬      性")) << "the list of three-year-olds stays closed";
    EXPECT_TRUE(has(r.trace, "地  方  馬     性"));
}

}  // namespace
