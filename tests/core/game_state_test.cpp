/*
 * Checks how the game state is turned into save file bytes and back, and the small operations that
 * work on that state. The tests under the fixture share the one state behind game(), which is
 * reset before each of them, and use bare file names in a temporary current directory.
 * sampleSave() builds reference bytes with the three block encoders and writeFile() puts the whole
 * or a prefix of them on disk. The tests then load, write or commit and compare the result with
 * those bytes or with the state. The layout test needs neither the fixture nor files.
 */
#include "core/game_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh directory, as the game runs in its game directory.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/turf-save-XXXXXX";
        dir = mkdtemp(pattern);
        old = fs::current_path();
        fs::current_path(dir);
        game() = GameState{};
    }
    void TearDown() override {
        // Leave the directory before deleting it: the next SetUp asks for the current path, which
        // fails once that directory is gone.
        fs::current_path(old);
        fs::remove_all(dir);
    }
    fs::path dir, old;
};

// A full save file with every block distinct.
std::vector<uint8_t> sampleSave() {
    GameState g;
    g.musicFlag = '1';
    g.paletteMode = 'A';
    g.waitCount = 10;
    g.year = 96;
    g.month = 7;
    g.day = 13;
    g.weekday = 6;
    g.hour = 13;
    g.minute = 10;
    g.reserved = 0x1234;
    g.money = 123456789.5;
    g.nextHorseSerial = 2000042;
    // These two cells lie at Block B bytes 1 x 968 + 40 x 4 = 1128 and 3 x 968 + 484 + 119 x 4 =
    // 3864, one early and one at the very end, so a cut file can hold the first without the
    // second.
    g.tickets[1][0][40] = 3;
    g.tickets[3][1][119] = 7;
    // Differs from the money on purpose: a loaded 99 can only have come from the ledger in the
    // file.
    g.ledger[0][0] = 99.0;
    g.ledger[4][0] = 5000000.0;
    // The vector starts zero-filled and the blocks follow each other without gaps in the order A,
    // B, C.
    std::vector<uint8_t> bytes(kSaveFileSize);
    encodeBlockA(g, bytes.data());
    encodeBlockB(g, bytes.data() + kBlockASize);
    encodeBlockC(g, bytes.data() + kBlockASize + kBlockBSize);
    return bytes;
}

// Writes only the first length bytes, which must not exceed the vector's size. The stream closes
// on return, so the file is complete before the caller loads it.
void writeFile(const std::string& name, const std::vector<uint8_t>& bytes, size_t length) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
}

TEST(SaveFileLayout, BlockAFieldsSitWhereTheFileHasThem) {
    GameState g;
    g.musicFlag = '1';
    g.paletteMode = 'A';
    // Each byte of a number differs, so a swapped order shows: 0x0102 is stored low byte first, as
    // 02 at offset 2 and 01 at offset 3.
    g.waitCount = 0x0102;
    g.minute = 0x0304;
    g.money = 1.0;
    g.nextHorseSerial = 0x05060708;
    uint8_t a[kBlockASize] = {};
    encodeBlockA(g, a);
    EXPECT_EQ(a[0], '1');
    EXPECT_EQ(a[1], 'A');
    EXPECT_EQ(a[2], 0x02);
    EXPECT_EQ(a[3], 0x01);
    EXPECT_EQ(a[14], 0x04);
    EXPECT_EQ(a[15], 0x03);
    EXPECT_EQ(a[25], 0x3F);  // 1.0 as a little-endian double: 00 .. F0 3F
    EXPECT_EQ(a[24], 0xF0);
    // The four serial bytes follow the money: 0x05060708 becomes 08 at 26 up to 05 at 29, which
    // ends the block at 30 bytes.
    EXPECT_EQ(a[26], 0x08);
    EXPECT_EQ(a[29], 0x05);
    // Ticket and ledger cells at course x 968 + page x 484 + cell x 4 and row x 24 + column x 8.
    g.tickets[2][1][5] = 0x11223344;
    g.ledger[3][2] = 2.0;
    std::vector<uint8_t> b(kBlockBSize), c(kBlockCSize);
    encodeBlockB(g, b.data());
    encodeBlockC(g, c.data());
    // Byte 2440 is the low byte of the ticket cell, 0x44. Below it, byte 95 is the high byte of
    // the double 2.0, 0x40.
    EXPECT_EQ(b[2 * 968 + 484 + 20], 0x44);
    EXPECT_EQ(c[3 * 24 + 2 * 8 + 7], 0x40);
}

// ticketsRestored is also the result expected from loadSaveFile().
struct LengthCase {
    size_t length;
    bool ticketsRestored;
    bool ledgerFromFile;
    int firstTicket, lastTicket;  // cells at Block B bytes 1128 and 3864
};

TEST_F(SaveFileTest, ShortFilesLoadWhatTheyHold) {
    const auto full = sampleSave();
    // At 2000 bytes, 1970 remain after the 30 of Block A: the cell at 1128 is there and reads 3,
    // the one at 3864 is not and stays 0.
    const LengthCase cases[] = {
        {0, false, false, 0, 0},  {30, false, false, 0, 0},  {3902, true, false, 3, 7},
        {4118, true, true, 3, 7}, {2000, true, false, 3, 0},  // a partial block is used as read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Without this reset the 2000 byte case would still see the last ticket, 7, from the full
        // file loaded before it.
        game() = GameState{};
        writeFile(kSaveFileName, full, c.length);
        EXPECT_EQ(loadSaveFile(), c.ticketsRestored);
        const GameState& g = game();
        if (c.length >= 30) {
            EXPECT_EQ(g.musicFlag, '1');
            EXPECT_EQ(g.day, 13);
            EXPECT_EQ(g.money, 123456789.5);
            EXPECT_EQ(g.nextHorseSerial, 2000042);
        } else {
            EXPECT_EQ(g.money, 0.0);
            EXPECT_EQ(g.month, 0);
        }
        EXPECT_EQ(g.tickets[1][0][40], c.firstTicket);
        EXPECT_EQ(g.tickets[3][1][119], c.lastTicket);
        if (c.ledgerFromFile) {
            EXPECT_EQ(g.ledger[0][0], 99.0);
            EXPECT_EQ(g.ledger[4][0], 5000000.0);
        } else {
            // When the file holds no ledger, its first cell is filled from the money just loaded,
            // or from 0 for an empty file.
            EXPECT_EQ(g.ledger[0][0], g.money);
            EXPECT_EQ(g.ledger[4][0], 0.0);
        }
    }
}

TEST_F(SaveFileTest, MissingFileLeavesTheZeroState) {
    EXPECT_FALSE(loadSaveFile());
    const GameState& g = game();
    EXPECT_EQ(g.year, 0);
    EXPECT_EQ(g.weekday, 0);
    EXPECT_EQ(g.money, 0.0);
    EXPECT_NE(g.paletteMode, 'A');
    EXPECT_NE(g.musicFlag, '1');
}

TEST_F(SaveFileTest, WritingAndReloadingGivesTheSameBytes) {
    const auto full = sampleSave();
    writeFile(kSaveFileName, full, full.size());
    loadSaveFile();
    // The loaded file is removed first, so the bytes read back can only be those of
    // writeSaveFile().
    std::remove(kSaveFileName);
    writeSaveFile();
    std::ifstream in(kSaveFileName, std::ios::binary);
    std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(back, full);
}

TEST_F(SaveFileTest, NameIsMatchedWithoutCaseAndReplacedInPlace) {
    const auto full = sampleSave();
    writeFile("SAVE001.USR", full, full.size());
    EXPECT_TRUE(loadSaveFile());
    EXPECT_EQ(game().day, 13);
    game().day = 14;
    writeSaveFile();
    // Saving must reuse the upper-case file it found and not add a second one beside it.
    EXPECT_FALSE(fs::exists(dir / "save001.usr"));
    EXPECT_EQ(fs::file_size(dir / "SAVE001.USR"), kSaveFileSize);
}

TEST_F(SaveFileTest, LedgerAndEvents) {
    GameState& g = game();
    g.money = 500.0;
    addIncome(kLedgerPrizes, 100.0);
    addExpense(kLedgerTickets, 30.0);
    EXPECT_EQ(g.ledger[kLedgerPrizes][kIncome], 100.0);
    EXPECT_EQ(g.ledger[kLedgerTickets][kExpense], 30.0);
    resetDailyLedger();
    EXPECT_EQ(g.ledger[kLedgerPrizes][kIncome], 0.0);
    // The opening cash is 500 and not 570: income and expense are entered in the ledger without
    // moving the money.
    EXPECT_EQ(g.ledger[kLedgerOpeningCash][kIncome], 500.0);

    g.nextHorseSerial = 1000457;
    EXPECT_EQ(takeHorseSerial(), 1000457);
    EXPECT_EQ(g.nextHorseSerial, 1000458);

    requestEvent(kEventNewYear);
    requestEvent(kEventClearByGradedRaces);
    // Event numbers are bit positions: bits 1 and 7 make 0x82, and clearing bit 1 leaves 0x80.
    EXPECT_EQ(g.pendingEvents, 0x82);
    clearEvent(kEventNewYear);
    EXPECT_EQ(g.pendingEvents, 0x80);
}

TEST_F(SaveFileTest, PendingEventsAreKeptBesideTheSaveTheyBelongTo) {
    GameState& g = game();
    g.year = 96, g.month = 1, g.day = 1;
    g.pendingEvents = 1u << kEventMonthlyFees;
    ASSERT_TRUE(commitGameState());
    ASSERT_TRUE(fs::exists(kPendingEventsFile));
    EXPECT_EQ(savedPendingEvents(), 1u << kEventMonthlyFees);

    // Kept bits are read only with their own save: another save (here one
    // written by a copy of the game that did not know of them) drops them.
    const std::string kept = [] {
        std::ifstream in(kPendingEventsFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Changing the money makes this save differ from the one the kept bits were written with.
    g.money = 1.0;
    g.pendingEvents = 0;
    ASSERT_TRUE(commitGameState());
    EXPECT_FALSE(fs::exists(kPendingEventsFile)) << "no work pending: nothing beside the save";
    std::ofstream(kPendingEventsFile, std::ios::binary) << kept;
    EXPECT_EQ(savedPendingEvents(), 0);
    // A file cut to its first 10 bytes also counts as no pending events.
    std::ofstream(kPendingEventsFile, std::ios::binary) << kept.substr(0, 10);
    EXPECT_EQ(savedPendingEvents(), 0);
}

}  // namespace
