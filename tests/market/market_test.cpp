// The market and the lounge in a fresh game directory with small registers
// of our own: the day's offers, buying with its limits, selling, and what the
// seller says.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "data/horse_register.h"
#include "data/player_file_edits.h"
#include "data/player_files.h"
#include "market/market.h"
#include "platform/console.h"
#include "platform/trace.h"
#include "tests/data/screen_fixture.h"

namespace {

namespace sr = stud_record;

// Game files hold Shift-JIS, where a full-width character takes two bytes, so the offsets and
// lengths below count bytes, not characters.
std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }
// Pads with blanks to the 18 bytes of a name field, which hold nine full-width characters; a
// longer name is cut there.
std::string name18(const std::string& sjis) {
    std::string s = sjis;
    s.resize(18, ' ');
    return s;
}

// A card of a pedigree register.
std::string card(const std::string& name, long price, bool sire) {
    // Starts from blanks, so fields not set here stay empty. The caller chooses only name, price
    // and kind; the remaining values are fixed so that tests can expect exact results.
    std::string c(kStudRecordSize, ' ');
    char* r = c.data();
    markRecord(r, sire ? sr::sireLayout : sr::mareLayout, false);
    setText(r, sr::name, name);
    setText(r, sr::coat, sj("鹿毛"));
    setNumber(r, sr::birthYear, 84);
    setNumber(r, sr::wins, 7);
    if (sire) setText(r, sr::aptitude, "  " + sj("中"));
    else setText(r, sr::offspring, sj("ハルカゼ"));
    setNumber(r, sr::price, price);
    return c;
}
// Eight stallions for lists of six: with one of them owned by the player, seven are left, still
// enough for six different shares.
const char* const kSireNames[] = {"トキノオウ", "リボ",       "サクラダイオー", "ミスターケイ",
                                  "ホクトセイ", "カゼノキミ", "ヤマノオー",     "シンボリック"};
const char* const kMareNames[] = {"ハルノウララ", "ミドリノカゼ", "ユキノハナ", "アオバ",
                                  "ヒカリノミチ", "ナツメ",       "モモノサト", "カスミソウ"};

// A 55-byte line used both for the player's mares and for his shares. It is marked as a later
// record; bytesAfterAppend puts it into a file's bytes.
std::string studLine(const std::string& name, long price) {
    std::string r(55, ' ');
    markRecord(r.data(), stud_line::layout, false);
    setText(r.data(), stud_line::name, name);
    setNumber(r.data(), stud_line::price, price);
    return r;
}
// The numbers are places in the sire and mare registers, with 999 where there is no such parent.
// The name at the front stays blank.
std::string indexLine(int sire, int dam) {
    std::string r(32, ' ');
    markRecord(r.data(), index_line::layout, false);
    setNumber(r.data(), index_line::sire, sire);
    setNumber(r.data(), index_line::dam, dam);
    return r;
}
// The number keeps the names apart, so many of these can fill a stable without a duplicate.
std::string horseLine(int k) {
    std::string r(69, ' ');
    markRecord(r.data(), racehorse_line::layout, false);
    setText(r.data(), racehorse_line::name, sj("ウマ") + std::to_string(k));
    return r;
}

// Cuts a file into its fixed-length records after the header. A tail shorter than one record is
// dropped, and an empty file gives an empty list; length must be above zero.
std::vector<std::string> records(const std::string& bytes, int header, int length) {
    std::vector<std::string> out;
    for (size_t at = header; at + length <= bytes.size(); at += length) out.push_back(bytes.substr(at, length));
    return out;
}

// Gives the tests a directory with eight sires at 300 and eight mares at 500, and an empty horse
// register. Equal prices within a register make the expected offer prices independent of which
// parents are drawn.
class MarketTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string sires, mares;
        for (const char* n : kSireNames) sires += card(sj(n), 300, true);
        for (const char* n : kMareNames) mares += card(sj(n), 500, false);
        writeFile(kSireFile, sires);
        writeFile(kMareFile, mares);
        writeFile(kHorseRegisterFile, "");
        writeFile(kHorseIndexFile, "");
        writeFile(kHorseTableFile, "");
        GameState& g = game();
        g.year = 5, g.month = 3, g.day = 1;
        g.money = 1e8;
        // The first horse bought is entered under this number, which then moves on to 4001.
        g.nextHorseSerial = 4000;
        // A fixed seed makes the draws repeat from run to run; tests that need variety seed again
        // themselves.
        seedRandom(7);
    }
    void TearDown() override {
        // A failed ASSERT can leave a test with its trace still open, so it is closed here before
        // the base fixture cleans up.
        plat::closeTrace();
        ScreenTest::TearDown();
    }
    // Removes the previous trace first, so a test that traces several steps searches only the text
    // of the latest one. A failing ASSERT_TRUE here leaves just this helper, not the test that
    // called it.
    void traceOn() {
        std::remove((dir_ + "/trace.txt").c_str());
        ASSERT_TRUE(plat::openTrace(dir_ + "/trace.txt"));
    }
    // Closing comes first so that the whole text is in the file when it is read. Later steps are
    // not traced until traceOn is called again.
    std::string trace() {
        plat::closeTrace();
        return readFile(dir_ + "/trace.txt");
    }
    // Every file of the directory with its bytes.
    std::map<std::string, std::string> files() const {
        // The trace is left out because it is the test's own output; with it, a before-and-after
        // comparison would differ even when the game changed nothing.
        std::map<std::string, std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename() != "trace.txt") out[e.path().filename()] = readFile(e.path());
        return out;
    }
    // The name must be one that findOfferFamily knows, as its result is dereferenced at once.
    static const OfferFamily& family(const char* name) { return *findOfferFamily(name); }
    // Reads the file anew on every call, so after a purchase the list is shorter and the later
    // offers have moved up.
    static std::vector<std::string> offers(const char* name) {
        const OfferFamily& f = family(name);
        return records(readFile(f.offers->name), f.headerLength, f.recordLength);
    }
    static long price(const char* name, int k) {
        const OfferFamily& f = family(name);
        const std::string r = offers(name).at(k);
        return fieldNumber(r.data(), f.recordLength == 73 ? foal_line::price : stud_line::price);
    }
};

// ---- the day's offers ----

TEST_F(MarketTest, SixOffersOfEachListInThePlayersLayouts) {
    drawMarketOffers();
    for (const OfferFamily& f : offerFamilies()) {
        // TABA is the lounge's list, which drawMarketOffers does not draw.
        if (std::string(f.family) == "TABA") continue;
        SCOPED_TRACE(f.family);
        const std::string bytes = readFile(f.offers->name);
        ASSERT_EQ(bytes.size(), f.headerLength + 6u * f.recordLength);
        EXPECT_EQ(bytes.substr(0, f.headerLength), headerBytes(*f.offers));
        const auto rs = records(bytes, f.headerLength, f.recordLength);
        for (size_t i = 0; i < rs.size(); ++i)
            for (const FieldValue& v : layoutElements(*f.offers->layout))
                EXPECT_TRUE(elementWellFormed(rs[i].data(), v)) << "offer " << i << " " << v.path;
        EXPECT_EQ(rs[0].substr(f.recordLength - 3), "\x1b\r\n");
        // The separators after the name and after the next field are commas in a file's first
        // record and blanks in later ones. The second field ends at byte 21 in a foal line and at
        // 25 in a stud line.
        for (int b : {18, f.recordLength == 73 ? 21 : 25}) {
            EXPECT_EQ(rs[0][b], ',');
            EXPECT_EQ(rs[1][b], ' ');
        }
        EXPECT_EQ(readFile(f.offerIndex->name).size(), 6u * 32);
    }
    // A share: age from the birth year, the aptitude at 40, a fifth of the value.
    const std::string share = offers("TANEUMA")[0];
    // Year 5 follows 99 as 105, and the year of birth counts as one: 105 - 84 + 1 = 22.
    EXPECT_EQ(share.substr(26, 4), "22" + sj("歳"));
    EXPECT_EQ(share.substr(38, 4), "  " + sj("中"));
    EXPECT_EQ(price("TANEUMA", 0), 60);
    EXPECT_EQ(price("HADAUMA", 0), 500);
    // Bytes 24 to 31 of the first index line: a share has a sire but no dam, so the dam's number
    // is 999.
    EXPECT_EQ(readFile(kOfferSharesIndex.name).substr(18, 14).substr(6), " 00999\r\n");
    for (const std::string& r : offers("KOUMA")) {
        EXPECT_EQ(r.substr(22, 4), sj("３歳"));
        EXPECT_TRUE(r.substr(19, 2) == sj("牡") || r.substr(19, 2) == sj("牝"));
        // The mean of the parents' values: (300 + 500) / 2 = 400.
        EXPECT_EQ(fieldNumber(r.data(), foal_line::price), 400);
    }
    // The horse's name is made of its parents' and stands in its index line.
    const std::string local = offers("TIHOBA")[2];
    // Index lines stand in the order of the offers, 32 bytes each, so the third one starts at byte
    // 64.
    EXPECT_EQ(readFile(kOfferLocalIndex.name).substr(2 * 32, 18), local.substr(0, 18));
}

TEST_F(MarketTest, TheNameTakesAsManyCharactersOfEachParentAsDrawn) {
    // Ten characters, of which name18 keeps nine. With no blank among them, the end of the dam's
    // part can be found by looking for the last nonblank byte.
    const std::string dam = name18(sj("ユキノハナノミチシル"));
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        seedRandom(seed);
        const std::string name = offerName(name18(sj("リボ")).c_str(), dam.c_str());
        SCOPED_TRACE(plat::sjisToUtf8(name));
        ASSERT_EQ(name.size(), 18u);
        // A sire of two characters gives three, the third a blank one, as a
        // foal's proposed name has it; then three to five of the dam's.
        EXPECT_EQ(name.substr(0, 6), sj("リボ") + "  ");
        const size_t dams = name.substr(6).find_last_not_of(' ') + 1;
        EXPECT_GE(dams, 6u);
        EXPECT_LE(dams, 10u);
        EXPECT_EQ(name.compare(6, dams, dam, 0, dams), 0);
    }
}

TEST_F(MarketTest, AnOwnStallionIsNeverOfferedNorASireUnlessAllAreHis) {
    const std::string own = name18(sj(kSireNames[3]));
    writeFile(kStallions.name, bytesAfterAppend(kStallions, "", studLine(own, 100).data()));
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        seedRandom(seed);
        drawMarketOffers();
        for (const std::string& r : offers("TANEUMA")) ASSERT_NE(r.substr(0, 18), own) << seed;
        // In foal lines the sire's name starts at byte 27; in the share list the stallion's own
        // name is at 0.
        for (const char* f : {"TIHOBA", "KOUMA"})
            for (const std::string& r : offers(f)) ASSERT_NE(r.substr(27, 18), own) << seed;
        std::set<std::string> shares;
        for (const std::string& r : offers("TANEUMA")) shares.insert(r.substr(0, 18));
        EXPECT_EQ(shares.size(), 6u) << "no stallion offered twice";
    }
    // Every stallion his: the lists are still drawn.
    writeFile(kSireFile, card(own, 300, true));
    // With a single stallion in the register, leaving out the player's own would leave none. The
    // rule gives way, and the six shares all name the same horse.
    drawMarketOffers();
    EXPECT_EQ(offers("TANEUMA").size(), 6u);
    EXPECT_EQ(offers("TIHOBA")[0].substr(27, 18), own);
}

TEST_F(MarketTest, AnEmptyRegisterLeavesItsFamiliesWithoutOffersThatDay) {
    // This first draw puts files in place, so the checks below show that old offers are removed
    // and not merely left undrawn.
    drawMarketOffers();
    writeFile(kSireFile, "");
    drawMarketOffers();
    for (const char* gone : {"TIHOBA.DTA", "TIHOBA.IDX", "KOUMA.DTA", "TANEUMA.DTA", "TANEUMA.IDX"})
        EXPECT_FALSE(exists(gone)) << gone;
    // Mares are offered from their own register alone, so the empty sire register does not touch
    // this list.
    EXPECT_EQ(offers("HADAUMA").size(), 6u);
}

TEST_F(MarketTest, LoungePricesComeFromTheParentsValues) {
    // The set is sorted, so its first and last elements are the lowest and highest price drawn:
    // 400 x 7 / 10 = 280 and 400 x 11 / 10 = 440.
    std::set<long> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        seedRandom(seed);
        drawLoungeOffers();
        for (int k = 0; k < 6; ++k) seen.insert(price("TABA", k));
    }
    EXPECT_EQ(*seen.begin(), 280);
    EXPECT_EQ(*seen.rbegin(), 440);
    for (long p : seen) EXPECT_EQ(p % 40, 0) << p;  // 400 x 7..11 / 10

    // Parents too dear for five digits: the price stops at 99,999.
    writeFile(kSireFile, card(sj("タカネ"), 99999, true));
    writeFile(kMareFile, card(sj("タカネノハナ"), 99999, false));
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        seedRandom(seed);
        drawLoungeOffers();
        for (const std::string& r : offers("TABA")) {
            EXPECT_LE(fieldNumber(r.data(), foal_line::price), 99999);
            // The line's last three bytes start at 70; a price wider than its field must not push
            // them along or overwrite them.
            EXPECT_EQ(r.substr(70), "\x1b\r\n");
        }
    }
}

TEST_F(MarketTest, OffersAreDrawnOncePerDay) {
    restockMarket();
    restockLounge();
    const auto first = files();
    // A different seed, so that a list drawn again by mistake would show as changed bytes.
    seedRandom(99);
    restockMarket();
    restockLounge();
    EXPECT_EQ(files(), first) << "a second list the same day draws nothing";
    // The market and the lounge have a flag each; both are set here to let both draw again.
    game().dayChanged = game().dayChangedForLounge = 1;
    restockMarket();
    restockLounge();
    EXPECT_NE(readFile("TABA.DTA"), first.at("TABA.DTA"));
    EXPECT_NE(readFile("TIHOBA.DTA"), first.at("TIHOBA.DTA"));
}

// ---- buying ----

TEST_F(MarketTest, ARacehorseBoughtWithExactlyItsPriceIsNamedAndRegistered) {
    drawMarketOffers();
    const std::string offer = offers("TIHOBA")[1];
    const std::string offerIndex = readFile(kOfferLocalIndex.name).substr(32, 32);
    GameState& g = game();
    const double cost = price("TIHOBA", 1) * 10000.0;
    // Not one yen more than the price: the limit must let a purchase through that leaves zero.
    g.money = cost;
    // The last character deleted and "リ" put in its place; the message closed.
    script("key Left\nkey Enter\nkey Up\nkey Enter\nkey Down\nkey Right\nkey Enter\nkey Enter\n");
    ASSERT_EQ(buyOffer(family("TIHOBA"), 1, Seller::Market), Trade::Bought);
    EXPECT_EQ(g.money, 0.0);
    EXPECT_EQ(g.ledger[kLedgerHorseTrade][kExpense], cost);
    EXPECT_EQ(offers("TIHOBA").size(), 5u);
    EXPECT_EQ(readFile(kOfferLocalIndex.name).size(), 5u * 32);

    const std::string line = readFile(kTrainingHorses.name);
    ASSERT_EQ(line.size(), 62u + 69u);
    // The length of the name in bytes without its padding. Deleting one character takes two bytes:
    // a name of 12 keeps 10, and "リ" makes it 12 again.
    const size_t used = offer.find_last_not_of(' ', 17) + 1;
    const std::string name = name18(offer.substr(0, used - 2) + sj("リ"));
    EXPECT_EQ(line.substr(62, 18), name);
    EXPECT_EQ(line.substr(62 + 19, 2), offer.substr(19, 2));  // sex
    EXPECT_EQ(line.substr(62 + 22, 4), offer.substr(22, 4));  // age
    const long weight = fieldNumber(line.data() + 62, racehorse_line::bodyWeight);
    EXPECT_GE(weight, 400);
    EXPECT_LE(weight, 550);
    EXPECT_EQ(line.substr(62 + 18, 1), ",");
    EXPECT_EQ(line.substr(62 + 67), "\r\n");
    // The index line moves over from the offer with the new name in front; the parents' numbers
    // from byte 18 on are unchanged.
    EXPECT_EQ(readFile(kTrainingIndex.name), name + offerIndex.substr(18));
    EXPECT_EQ(readFile(kTrainingDates.name).size(), 57u + 57u);

    const std::string reg = readFile(kHorseRegisterFile);
    ASSERT_EQ(reg.size(), static_cast<size_t>(kHorseRecordSize));
    EXPECT_EQ(reg.substr(0, 25), "0004000" + name);
    EXPECT_EQ(readFile(kHorseIndexFile).size(), 28u);
    EXPECT_EQ(readFile(kHorseTableFile).size(), 22u);
    EXPECT_EQ(g.nextHorseSerial, 4001);
    // Loading replaces the state in memory with what is on the disk, so the checks after it show
    // that the purchase was saved too.
    ASSERT_TRUE(loadSaveFile());
    EXPECT_EQ(game().money, 0.0);
    EXPECT_EQ(game().nextHorseSerial, 4001);
    EXPECT_FALSE(exists(kActionJournal));
}

TEST_F(MarketTest, RefusedPurchasesChangeNothing) {
    drawMarketOffers();
    // Each append works on the bytes built so far, so only the first horse is written as a first
    // record. Twenty horses fill the stable.
    writeFile(kTrainingHorses.name, [] {
        std::string b;
        for (int k = 0; k < 20; ++k) b = bytesAfterAppend(kTrainingHorses, b, horseLine(k).data());
        return b;
    }());
    writeFile(kMares.name, [] {
        std::string b;
        for (int k = 0; k < 21; ++k)
            b = bytesAfterAppend(kMares, b, studLine(sj("メス") + std::to_string(k), 10).data());
        return b;
    }());
    // Here money is the difference from the offer's price in yen: -1 is one yen short, 0 is
    // exactly enough, so that a full stable or ranch is the only reason left to refuse.
    struct Case {
        const char* family;
        double money;
        Seller seller;
        const char* keys;
        Trade outcome;
        const char* said;
    } cases[] = {
        {"TIHOBA", -1, Seller::Market, "key Enter\n", Trade::NoMoney, "お金が足りません。"},
        {"TIHOBA", 0, Seller::Market, "key Enter\nkey Enter\n", Trade::StableFull, "馬房が満杯です。"},  // named first
        {"HADAUMA", 0, Seller::Market, "key Enter\n", Trade::RanchFull, "牧場が満杯です。"},             // 21 mares
        {"TABA", -1, Seller::Lounge, "key Enter\n", Trade::NoMoney, "お金が足りませんな。"},
        {"TABA", 0, Seller::Lounge, "key Enter\nkey Enter\n", Trade::StableFull, "馬房が満杯の様で…"},
    };
    drawLoungeOffers();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.said);
        game().money = price(c.family, 0) * 10000.0 + c.money;
        const double money = game().money;
        const auto before = files();
        traceOn();
        script(c.keys);
        EXPECT_EQ(buyOffer(family(c.family), 0, c.seller), c.outcome);
        const std::string t = trace();
        EXPECT_NE(t.find(c.said), std::string::npos) << t;
        // Shows the order of the checks: money before the name is asked for, room in the stable
        // after it. A mare for the ranch is not named at all.
        EXPECT_EQ(c.outcome == Trade::StableFull, t.find("馬名入力") != std::string::npos);
        EXPECT_EQ(files(), before);
        EXPECT_EQ(game().money, money);
        EXPECT_EQ(game().ledger[kLedgerHorseTrade][kExpense], 0.0);
    }
}

TEST_F(MarketTest, TheLastShareDeletesTheOfferFilesUntilTheNextDay) {
    restockMarket();
    traceOn();
    for (int i = 0; i < 6; ++i) {
        // Offer 0 is bought six times because the remaining offers move up after each purchase.
        script("key Enter\n");
        ASSERT_EQ(buyOffer(family("TANEUMA"), 0, Seller::Market), Trade::Bought) << i;
    }
    EXPECT_NE(trace().find("良い種付権が買えましたね。"), std::string::npos);
    EXPECT_FALSE(exists(kOfferShares.name));
    EXPECT_FALSE(exists(kOfferSharesIndex.name));
    EXPECT_EQ(records(readFile(kShares.name), 52, 55).size(), 6u);
    EXPECT_EQ(readFile(kSharesIndex.name).size(), 6u * 32);
    EXPECT_EQ(game().ledger[kLedgerShares][kExpense], 6 * 60 * 10000.0);
    // On the same day the missing files do not cause a new draw; only the day's flag does.
    restockMarket();
    EXPECT_FALSE(exists(kOfferShares.name));
    game().dayChanged = 1;
    restockMarket();
    EXPECT_EQ(offers("TANEUMA").size(), 6u);
}

TEST_F(MarketTest, SixBoughtInTheLoungeLeaveTheOwnerWithoutOffers) {
    // A day whose six names differ (a name he already has would be refused).
    for (uint32_t seed = 1;; ++seed) {
        seedRandom(seed);
        drawLoungeOffers();
        std::set<std::string> names;
        for (const std::string& r : offers("TABA")) names.insert(r.substr(0, 18));
        if (names.size() == 6) break;
    }
    // The offers were drawn directly, which bypasses restockLounge, so the flag is cleared by
    // hand. Otherwise the restockLounge call at the end would draw a new list.
    game().dayChangedForLounge = 0;
    const int32_t serial = game().nextHorseSerial;
    traceOn();
    for (int i = 0; i < 6; ++i) {
        // The first Enter accepts the proposed name, the second closes the seller's message.
        script("key Enter\nkey Enter\n");
        ASSERT_EQ(buyOffer(family("TABA"), 0, Seller::Lounge), Trade::Bought) << i;
        EXPECT_EQ(recordCount(kTrainingHorses), i + 1);
    }
    EXPECT_NE(trace().find("しましたぞ。"), std::string::npos);
    EXPECT_FALSE(exists("TABA.DTA"));
    EXPECT_FALSE(exists("TABA.IDX"));
    EXPECT_EQ(game().nextHorseSerial, serial + 6);
    EXPECT_EQ(readFile(kHorseRegisterFile).size(), 6u * kHorseRecordSize);
    restockLounge();
    EXPECT_FALSE(exists("TABA.DTA"));
}

// ---- selling ----

TEST_F(MarketTest, SellingPaysThePriceIntoItsLedgerRow) {
    std::string mares;
    // Prices 100, 101 and 102 differ so that the money received tells which mare was sold: the
    // first brings 100 x 10,000 = 1,000,000.
    for (int k = 0; k < 3; ++k) mares = bytesAfterAppend(kMares, mares, studLine(sj(kMareNames[k]), 100 + k).data());
    writeFile(kMares.name, mares);
    writeFile(kMaresIndex.name, indexLine(999, 0) + indexLine(999, 1) + indexLine(999, 2));
    std::string foal(73, ' ');
    markRecord(foal.data(), foal_line::layout, false);
    setText(foal.data(), foal_line::name, sj("ハルノコ"));
    setNumber(foal.data(), foal_line::price, 250);
    writeFile(kFoals.name, bytesAfterAppend(kFoals, "", foal.data()));
    writeFile(kFoalsIndex.name, indexLine(1, 2));
    writeFile(kShares.name, bytesAfterAppend(kShares, "", studLine(sj("トキノオウ"), 60).data()));
    writeFile(kSharesIndex.name, indexLine(0, 999));
    GameState& g = game();
    g.money = 0;

    script("key Enter\n");
    ASSERT_EQ(sellRecord(*findSaleFile(kMares.name), 0), Trade::Sold);
    const auto left = records(readFile(kMares.name), 52, 55);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].substr(0, 18), name18(sj(kMareNames[1])));
    // The second mare is now the first record, so her separators must have turned from blanks to
    // commas; the one after her keeps blanks.
    for (int b : {18, 25, 30, 35, 46}) {
        EXPECT_EQ(left[0][b], ',');
        EXPECT_EQ(left[1][b], ' ');
    }
    EXPECT_EQ(readFile(kMaresIndex.name), indexLine(999, 1) + indexLine(999, 2));
    EXPECT_EQ(g.money, 1000000.0);

    script("key Enter\n");
    ASSERT_EQ(sellRecord(*findSaleFile(kFoals.name), 0), Trade::Sold);
    // Selling the only foal removes the file and its index, rather than leaving a header without
    // records.
    EXPECT_FALSE(exists(kFoals.name));
    EXPECT_FALSE(exists(kFoalsIndex.name));
    // Mares and foals share one ledger row, so it holds the sum of both sales; shares have a row
    // of their own.
    EXPECT_EQ(g.ledger[kLedgerHorseTrade][kIncome], 1000000.0 + 2500000.0);
    script("key Enter\n");
    ASSERT_EQ(sellRecord(*findSaleFile(kShares.name), 0), Trade::Sold);
    EXPECT_EQ(g.ledger[kLedgerShares][kIncome], 600000.0);
    EXPECT_EQ(g.money, 1000000.0 + 2500000.0 + 600000.0);

    // A mare with a pending covering is not sold.
    std::string covering(63, ' ');
    markRecord(covering.data(), covering_record::layout, false);
    // After the sale above, this mare is record 0, the one the next call tries to sell.
    setText(covering.data(), covering_record::mareName, sj(kMareNames[1]));
    setText(covering.data(), covering_record::status, sj("受胎"));
    writeFile(kCoverings.name, covering);
    const auto before = files();
    EXPECT_NE(sellRecord(*findSaleFile(kMares.name), 0), Trade::Sold);
    EXPECT_EQ(files(), before);
}

}  // namespace
