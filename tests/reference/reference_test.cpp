// The reference desk's sheets: the glossary's explanations, the management
// table, the newspaper's horse card and race, and the big-race wins list.
#include "reference/reference_desk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/form.h"
#include "data/horse_register.h"
#include "data/list_file.h"
#include "data/race_files.h"
#include "platform/sj_literal.h"

namespace {

std::string le32(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
            static_cast<char>(v >> 24)};
}

TEST(Glossary, ExplanationsWrapAtFortyBytesWithoutSplittingACharacter) {
    auto lines = wrapExplanation(std::string(80, 'a'));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(40, 'a'));
    EXPECT_EQ(lines[1], std::string(40, 'a'));

    // A kanji whose lead byte would be the 40th byte begins the next line.
    lines = wrapExplanation(std::string(39, 'b') + "馬"_sj + "c");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(39, 'b') + " ");
    EXPECT_EQ(lines[1], std::string("馬"_sj) + "c");

    // A speaker shows twenty lines at the most.
    EXPECT_EQ(wrapExplanation(std::string(40 * 25, 'd')).size(), 20u);
    EXPECT_TRUE(wrapExplanation("").empty());
}

TEST(Glossary, TermsAreReadAtTheirOffsets) {
    const std::string text = "first\r\nsecond\r\nlast";
    const std::string index = le32(0) + le32(7) + le32(15);
    EXPECT_EQ(glossaryText(index, text, 0), "first");
    EXPECT_EQ(glossaryText(index, text, 1), "second");
    EXPECT_EQ(glossaryText(index, text, 2), "last");  // no line end: every byte kept
    EXPECT_EQ(glossaryText(index, text, 3), "");      // beyond the index
    EXPECT_EQ(glossaryText(index.substr(0, 6), text, 1), "");
    EXPECT_EQ(glossaryText(le32(500), text, 0), "");  // beyond the text
}

TEST(ManagementTable, RowsTotalsAndBalancesInTheirCells) {
    double ledger[kLedgerRows][kLedgerColumns] = {};
    ledger[kLedgerOpeningCash][kIncome] = 1000000;
    ledger[kLedgerTickets][kExpense] = 12345;
    ledger[kLedgerTipsters][kExpense] = 9900;
    ledger[kLedgerShares][kIncome] = 500;
    const auto lines = managementSheet(ledger);
    ASSERT_EQ(lines.size(), 15u);
    auto cell = [&](int line, int c) { return lines[line].substr(14 + 16 * c, 14); };
    EXPECT_EQ(cell(3, 0), "     1,000,000");
    EXPECT_EQ(cell(5, 1), "        12,345");   // 馬券, ledger row 1
    EXPECT_EQ(cell(5, 2), "       -12,345");   // a negative balance
    EXPECT_EQ(cell(6, 1), "         9,900");   // 予想代, ledger row 2
    EXPECT_EQ(cell(11, 0), "           500");  // 種付権, ledger row 7
    EXPECT_EQ(cell(13, 0), "     1,000,500");  // the total
    EXPECT_EQ(cell(13, 1), "        22,245");
    EXPECT_EQ(cell(13, 2), "       978,255");
    // A figure too wide for its cell keeps the frame where it is.
    ledger[kLedgerPrizes][kIncome] = 1e15;
    EXPECT_EQ(managementSheet(ledger)[8].size(), lines[8].size());
}

TEST(Newspaper, TheRaceReadAndWhereTheCardStands) {
    EXPECT_EQ(newspaperCardIndex(1), 0);
    EXPECT_EQ(newspaperCardIndex(12), 11);
    EXPECT_EQ(newspaperCardIndex(0), 11);  // after the last post time
    EXPECT_EQ(newspaperCardTop(0), 120);
    EXPECT_EQ(newspaperCardTop(7), 232);
    EXPECT_EQ(newspaperCardTop(8), 76);
    EXPECT_EQ(newspaperCardTop(15), 188);
}

TEST(Newspaper, ARegisterHorsesCard) {
    for (auto& row : listState.rows) {
        std::memset(row, ' ', 47);
        row[47] = '\0';
    }
    std::string record(kHorseRecordSize, '0');
    std::memcpy(&record[horse_record::countedPrize.offset], "0012345", 7);
    std::memcpy(&record[horse_record::birthYear.offset], "91", 2);
    std::memcpy(&record[horse_record::changeYear.offset], "95", 2);
    record[horse_record::sex.offset] = '2';
    // The last race: third place "03", on 12 March.
    char* e = &record[447];
    std::memcpy(e + 11, "03", 2);
    std::memcpy(e + 37, "0312", 4);
    std::memcpy(e + 41, "200", 3);
    fillRegisterCard(record.data());
    EXPECT_EQ(std::string(listState.rows[2], 5), std::string(" 5 牝"_sj));
    EXPECT_EQ(std::string(listState.rows[5] + 33, 13), "   12,345,000");
    EXPECT_EQ(std::string(listState.rows[16] + 21, 4), "2000");
    // The place cell of three bytes holds the place's one character.
    EXPECT_EQ(std::string(listState.rows[16] + 35, 3), std::string("３"_sj) + " ");
}

TEST(Newspaper, ThePlaceCellShowsThePlaceAsTheRecordScreenDoes) {
    const struct {
        const char* stored;
        std::string shown;
    } cases[] = {
        {"03", std::string("３"_sj) + " "},  // a one-digit place in full-width
        {"13", "13 "},                       // two-digit places in full
        {"16", "16 "},
        {"43", "13 "},  // a lowered place of the data set
        {"KO", std::string("落"_sj) + " "},
        {"Ｂ"_sj, std::string("除"_sj) + " "},  // of a four-byte word, the first character
        {"Ｘ"_sj, std::string("取"_sj) + " "},
    };
    for (const auto& c : cases) {
        for (auto& row : listState.rows) {
            std::memset(row, ' ', 47);
            row[47] = '\0';
        }
        std::string record(kHorseRecordSize, '0');
        char* e = &record[447];
        std::memcpy(e + 11, c.stored, 2);
        std::memcpy(e + 37, "0312", 4);
        fillRegisterCard(record.data());
        EXPECT_EQ(std::string(listState.rows[16] + 35, 3), c.shown) << c.stored;
    }
}

TEST(BigRaceWins, TheWinnerShowsInAFourthColumn) {
    std::string file = std::string("TOP") + "\r\n" + std::string(24, 'n') + "," + std::string(6, 'c') + "," +
                       std::string(6, 'd') + "," + "\r\n";
    for (int i = 0; i < kGradedRaces; ++i) {
        std::string entry(64, ' ');
        if (i == 3) entry.replace(46, 9, "WINNER123");
        file += entry + "\r\n";
    }
    std::string title;
    ASSERT_EQ(fillBigRaceRows(file, title), 17);
    EXPECT_EQ(title, "TOP");
    EXPECT_EQ(std::string(listState.rows[4] + 46, 9), "WINNER123");
    EXPECT_EQ(std::strlen(listState.rows[4]), 64u);
    EXPECT_EQ(listState.columnWidths[0], 24);
    EXPECT_EQ(listState.columnWidths[1], 6);
    EXPECT_EQ(listState.columnWidths[2], 6);
    EXPECT_EQ(listState.columnWidths[3], 0);
    // A file cut short gives the rows it holds.
    EXPECT_EQ(fillBigRaceRows(file.substr(0, 100), title), 1);
}

}  // namespace
