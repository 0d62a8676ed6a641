#include "records/pedigree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console.h"
#include "records/record_file.h"
#include "tests/records/game_dir.h"
#include "tests/records/pedigree_fixture.h"

namespace {

std::string card(const std::string& name, int sireAncestor, int damAncestor) {
    std::string r(kStudRecordSize, ' ');
    markRecord(r.data(), stud_record::sireLayout, false);
    setText(r.data(), stud_record::name, name);
    setText(r.data(), stud_record::parentsLabel, "P");
    setNumber(r.data(), stud_record::sireAncestor, sireAncestor);
    setNumber(r.data(), stud_record::damAncestor, damAncestor);
    return r;
}

using fixture::ancestor;
using fixture::indexLine;

std::string name18(const char* bytes) { return std::string(bytes, kPedigreeNameBytes); }

}  // namespace

using Pedigree = GameDirTest;

TEST_F(Pedigree, StallionsOwnIndexLineAndTheDamsDamsParents) {
    // Sire card 2 and mare card 999; the chain: every record k names
    // "A<k>" with parents 2k+1 and 2k+2 (within the file).
    std::string sires = card("SIRE0", 0, 0) + card("SIRE1", 0, 0) + card("STALLION", 1, 2);
    std::string mares;
    for (int i = 0; i < 999; ++i) mares += card("MARE", 0, 0);
    mares += card("DAM999", 3, 4);
    writeFile("SIRE.DTA", sires);
    writeFile("MARE.DTA", mares);
    std::string chain;
    for (int k = 0; k < 40; ++k)
        chain += ancestor(std::string("A") += std::to_string(k), 2 * k + 1 < 40 ? 2 * k + 1 : 0,
                          2 * k + 2 < 40 ? 2 * k + 2 : 0);
    writeFile("NAME.DTA", chain);

    PedigreeChart chart;
    readPedigree(indexLine("", 2, kNoParent).data(), chart);
    EXPECT_TRUE(chart.ancestorsRead);
    EXPECT_EQ(name18(PedigreeNames[0]), "STALLION          ");
    EXPECT_EQ(name18(PedigreeNames[1]), "DAM999            ");
    // Grandparents 1, 2 (sire's side) and 3, 4 (dam's side).
    EXPECT_EQ(name18(chart.grandparents[0]).substr(0, 2), "A1");
    EXPECT_EQ(name18(chart.grandparents[3]).substr(0, 2), "A4");
    EXPECT_EQ(name18(PedigreeNames[2]).substr(0, 3), "A3 ");
    EXPECT_EQ(name18(PedigreeNames[3]).substr(0, 3), "A4 ");
    // The dam's dam is A4; her parents are A9 and A10, not A7 and A8.
    EXPECT_EQ(name18(PedigreeNames[4]).substr(0, 3), "A9 ");
    EXPECT_EQ(name18(PedigreeNames[5]).substr(0, 3), "A10");
    EXPECT_EQ(name18(chart.greatGreatGrandparents[15]).substr(0, 3), "A22");
    EXPECT_EQ(bufferedStreamsOpen(), 0);
}

TEST_F(Pedigree, MissingFilesAndNumbersPastTheEnd) {
    writeFile("NAME.DTA", ancestor("ROOT", 7, 900));  // 7 and 900 lie past the end
    PedigreeChart chart;
    readPedigree(indexLine("H", 5, 6).data(), chart);  // no SIRE.DTA, no MARE.DTA
    EXPECT_EQ(std::string(chart.sire, 4), std::string(4, '\0'));
    // Zero cards lead to record 0 of the chain.
    EXPECT_EQ(name18(chart.grandparents[0]).substr(0, 4), "ROOT");
    EXPECT_EQ(name18(chart.greatGrandparents[0]), std::string(18, ' '));  // past the end: blank
    std::remove("NAME.DTA");
    std::memcpy(PedigreeNames[4], "STALE NAME        ", 18);
    readPedigree(indexLine("H", 5, 6).data(), chart);
    EXPECT_FALSE(chart.ancestorsRead);
    EXPECT_EQ(name18(PedigreeNames[4]), std::string(18, ' '));
}

TEST(PedigreeNames, SmallKanaMatchLargeOnes) {
    EXPECT_TRUE(ancestorNamesEqual(plat::utf8ToSjis("ホッカイ"), plat::utf8ToSjis("ホツカイ")));
    EXPECT_TRUE(ancestorNamesEqual(plat::utf8ToSjis("ァィゥェォャュョ"), plat::utf8ToSjis("アイウエオヤユヨ")));
    EXPECT_FALSE(ancestorNamesEqual(plat::utf8ToSjis("ホツカイ"), plat::utf8ToSjis("ホシカイ")));
    // A trail byte equal to a small kana's lead is not taken for one.
    std::string mixed = "A" + plat::utf8ToSjis("ッ");
    EXPECT_EQ(normaliseKana(mixed), "A" + plat::utf8ToSjis("ツ"));
}

TEST(PedigreeNames, AncestorNamesShowFourteenBytes) {
    std::string full = plat::utf8ToSjis("アイウエオカキクケ");  // 18 bytes
    ASSERT_EQ(full.size(), 18u);
    EXPECT_EQ(std::string(shownAncestorName(full.data())), plat::utf8ToSjis("アイウエオカキ"));
    std::string odd = "A" + plat::utf8ToSjis("アイウエオカキク") + "B";  // a character would straddle byte 14
    EXPECT_EQ(shownAncestorName(odd.data()).size(), 13u);
}

// An index line whose parent numbers read as -1 or -2 (as a damaged offer
// file can hold them) gets no parent card: not a random card, and not the
// whole register copied over the chart.
TEST_F(Pedigree, NegativeParentNumbersReadAsMissingCards) {
    std::string sires;
    for (int i = 0; i < 8; ++i) sires += card("SIRE", 0, 0);
    writeFile("SIRE.DTA", sires);
    writeFile("MARE.DTA", card("DAM0", 0, 0));
    for (const char* number : {"   -1", "   -2"}) {
        SCOPED_TRACE(number);
        std::string line = indexLine("H", 0, 0);
        std::memcpy(line.data() + index_line::sire.offset, number, index_line::sire.width);
        PedigreeChart chart;
        readPedigree(line.data(), chart);
        EXPECT_EQ(std::string(chart.sire, kStudRecordSize), std::string(kStudRecordSize, '\0'));
        EXPECT_EQ(name18(PedigreeNames[0]), std::string(kPedigreeNameBytes, '\0'));
        EXPECT_EQ(name18(PedigreeNames[1]).substr(0, 4), "DAM0");
    }
}
