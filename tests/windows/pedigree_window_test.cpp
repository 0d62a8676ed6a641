// The pedigree window: its four modes, the closing click of the viewing
// mode, and its chart.
#include "windows/pedigree_window.h"

#include <string>
#include <vector>

#include "core/menu.h"
#include "platform/console.h"
#include "records/record_file.h"
#include "tests/records/pedigree_fixture.h"
#include "tests/windows/screen_fixture.h"

namespace {

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }

// A card: ten lines of 18 bytes and CR LF; line 8 the chain numbers.
std::string card(const std::vector<std::string>& lines, int sire, int dam) {
    std::string r;
    for (int j = 0; j < 10; ++j) {
        std::string text = j < static_cast<int>(lines.size()) ? lines[j] : "";
        if (j == 8) {
            char numbers[32];
            // Four bytes of Shift JIS, three spaces and two five-digit numbers with a space
            // between them make 4 + 3 + 5 + 1 + 5 = 18 bytes, the full line width.
            std::snprintf(numbers, sizeof numbers, "%s   %05d %05d", sj("父母").c_str(), sire, dam);
            text = numbers;
        }
        if (j == 9) text = std::string(18, '-');
        // resize pads a short line and cuts a long one, counting bytes. A card is thus 10 * 20 =
        // 200 bytes, and card n starts at byte 200n of its file.
        text.resize(18, ' ');
        r += text + "\r\n";
    }
    return r;
}

using fixture::ancestor;
using fixture::indexLine;

}  // namespace

class PedigreeWindowTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Stallion 1 and mare 0; the chain: record k names "Ak" with parents
        // 2k + 1 and 2k + 2, record 3 an 18-byte name.
        writeFile("SIRE.DTA", card({"NONE"}, 0, 0) + card({sj("ホクトノカゼ"), "", sj("栗毛"), "  1988" + sj("生"),
                                                           "  5" + sj("勝"), sj("適距離  中"), "  800" + sj("万")},
                                                          1, 2));
        writeFile("MARE.DTA", card({sj("ハルノウララ"), "", sj("鹿毛"), "  1990" + sj("生"), "  2" + sj("勝"),
                                    sj("産駒 ハルカゼ"), "  300" + sj("万")},
                                   3, 4));
        std::string chain;
        // Records 0 to 30 form a full tree of five generations, 1 + 2 + 4 + 8 + 16. Record 14 has
        // parents 29 and 30; from record 15 on both numbers would pass 30 and are written as 0.
        for (int k = 0; k < 31; ++k) {
            std::string name = k == 3 ? sj("ミッドナイトスター") : "A" + std::to_string(k);
            chain += ancestor(name, 2 * k + 1 < 31 ? 2 * k + 1 : 0, 2 * k + 2 < 31 ? 2 * k + 2 : 0);
        }
        writeFile("NAME.DTA", chain);
        writeFile("USER.IDX", indexLine("X", 0, 0) + indexLine(sj("ハルノホクト"), 1, 0));
    }
};

TEST_F(PedigreeWindowTest, ModesAndTheirAnswers) {
    struct Case {
        int mode;
        const char* keys;
        int result;
    } cases[] = {
        {kPedigreeView, "key Enter\n", 1},
        {kPedigreeView, "click 600 20 right\n", 1},
        {kPedigreeBuy, "key Enter\n", 0},
        {kPedigreeBuy, "key Esc\n", 1},
        {kPedigreeSell, "key Down\nkey Enter\n", 1},
        {kPedigreeEnter, "key Enter\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ": " << c.keys);
        script(c.keys);
        EXPECT_EQ(showPedigree("USER.IDX", 1, c.mode), c.result);
        // Mare 0 names chain records 3 and 4, and record 4 has parents 9 and 10, so slot 3 is A4
        // and slot 5 is A10. Only the leading bytes are compared, 12 for six double-byte
        // characters.
        EXPECT_EQ(std::string(PedigreeNames[0], 12), sj("ホクトノカゼ"));
        EXPECT_EQ(std::string(PedigreeNames[3], 2), "A4");
        EXPECT_EQ(std::string(PedigreeNames[5], 3), "A10");
        EXPECT_EQ(bufferedStreamsOpen(), 0);
    }
}

TEST_F(PedigreeWindowTest, ViewingEndsOnlyWhenTheButtonsAreUp) {
    // The closing press is held for 30 polls; the key after the release is
    // the first thing the screen below reads.
    script("press left\nidle 30\nrelease left\nkey x\n");
    EXPECT_EQ(showPedigree("USER.IDX", 1, kPedigreeView), 1);
    EXPECT_EQ(readKey(), 'x');
}

TEST_F(PedigreeWindowTest, PlannedHorseFromTheIndexBuffer) {
    std::string line = indexLine("", 1, 0);
    // With a null file name showPedigree takes the line from this buffer, so it has to be filled
    // before the call.
    std::memcpy(pedigreeIndexBuffer, line.data(), kIndexLineSize);
    script("key Enter\n");
    EXPECT_EQ(showPedigree(nullptr, 0, kPedigreeView), 1);
    EXPECT_EQ(std::string(PedigreeNames[1], 12), sj("ハルノウララ"));
}

TEST_F(PedigreeWindowTest, GoldenChart) {
    // The shot is taken while the window waits for input, so the script is loaded first and the
    // picture compared after showPedigree returns.
    script("idle 2\nshot " + shotPath("pedigree") + "\nkey Enter\n");
    EXPECT_EQ(showPedigree("USER.IDX", 1, kPedigreeView), 1);
    expectGolden(shotPath("pedigree"), "pedigree_window");
}
