// The record printer on player's and race files: fields by name, numbers as
// stored, and a diff that shows only what differs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/game_state.h"
#include "platform/console.h"
#include "records/horse_register.h"
#include "records/player_files.h"
#include "records/race_files.h"
#include "tests/records/game_dir.h"

namespace {

// The status is the program's exit code, or -1 when it could not be started or did not exit
// normally.
struct DumpRun {
    int status;
    std::string out;
};

// Runs the built program through the shell with its error output joined to the normal output, so a
// failed check can print both. The shell splits the arguments at blanks, so paths passed here must
// not contain any.
DumpRun turfdump(const std::string& arguments) {
    std::string command = std::string(TURF_BIN_DIR) + "/turfdump " + arguments + " 2>&1";
    DumpRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
    // The pipe is read to its end before this call, which waits for the program and gives a wait
    // status. The exit code has to be extracted from it.
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string stud(const char* name, int price) {
    std::string r(stud_line::layout.length, ' ');
    markRecord(r.data(), stud_line::layout, false);
    setText(r.data(), stud_line::name, plat::utf8ToSjis(name));
    setNumber(r.data(), stud_line::price, price);
    return r;
}

}  // namespace

using Turfdump = GameDirTest;

TEST_F(Turfdump, PrintsARecordByItsFieldsInUtf8) {
    // The append decides the separators, so the two records differ at byte 18: a comma in record
    // 0, a blank in record 1.
    ASSERT_TRUE(appendRecord(kShares, stud("テスト", 300).data()));
    ASSERT_TRUE(appendRecord(kShares, stud("ホッカイ", 45).data()));
    DumpRun one = turfdump(dir_ + "/usersire.dta 1");
    EXPECT_EQ(one.status, 0) << one.out;
    // Values keep their stored width: "ホッカイ" takes 8 of 18 bytes and is followed by ten blanks,
    // and 45 is right-aligned in five places.
    EXPECT_NE(one.out.find("name: ホッカイ          \n"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("price:    45\n"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("b18:  \n"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("lineEnd: \\x0D\\x0A\n"), std::string::npos) << one.out;
    DumpRun all = turfdump(dir_ + "/USERSIRE.DTA");
    EXPECT_NE(all.out.find("record: 0\n"), std::string::npos);
    EXPECT_NE(all.out.find("b18: ,\n"), std::string::npos);
    // The file has records 0 and 1, so asking for 2 ends with status 1, while a file name of no
    // known kind gives 2.
    EXPECT_EQ(turfdump(dir_ + "/USERSIRE.DTA 2").status, 1);
    EXPECT_EQ(turfdump(dir_ + "/UNKNOWN.XYZ").status, 2);
}

TEST_F(Turfdump, DiffShowsOnlyTheFieldsThatDiffer) {
    std::string card(kRaceCardSize, '0');
    setText(fieldAt(card.data(), race_card::runner, 3), runner_entry::horseName, "ALPHA");
    // Both files hold two cards and only the second differs, so the output must name record 1 and
    // leave out record 0.
    writeFile("TOKYO.dnm", card + card);
    std::string changed = card;
    setNumber(changed.data(), race_card::distance, 1600);
    setText(fieldAt(changed.data(), race_card::runner, 3), runner_entry::horseName, "BETA");
    ::mkdir("b", 0755);
    writeFile("b/TOKYO.dnm", card + changed);
    DumpRun diff = turfdump("--diff " + dir_ + "/TOKYO.dnm " + dir_ + "/b/TOKYO.dnm");
    EXPECT_EQ(diff.status, 1);
    // Text is shown at its full 18 bytes, which is why 13 blanks follow "ALPHA" and 14 follow
    // "BETA".
    EXPECT_EQ(diff.out, "record: 1\ndistance: 0000 | 1600\nrunner[3].horseName: ALPHA" + std::string(13, ' ') +
                            " | BETA" + std::string(14, ' ') + "\n");
    // The number at the end limits the comparison to record 0, which is equal in both files, so
    // the status is 0.
    EXPECT_EQ(turfdump("--diff " + dir_ + "/TOKYO.dnm " + dir_ + "/b/TOKYO.dnm 0").status, 0);
}

TEST_F(Turfdump, RegisterRecordsOpenTheirNestedTablesAndTheSaveFile) {
    std::string horse(kHorseRecordSize, '0');
    char* history = fieldAt(horse.data(), horse_record::history, 2);
    std::memcpy(history + race_history::place.offset, "KO", 2);
    // Sets counter 3 of row 10 to 7; it is stored with three digits and must be printed as "007".
    setNumber(fieldAt(horse.data(), horse_record::results, 10), results_row::counter, 7, 3);
    writeFile("KYOSOBA.DTA", horse);
    DumpRun run = turfdump(dir_ + "/KYOSOBA.DTA 0");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("history[2].place: KO\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("results[10].counter[3]: 007\n"), std::string::npos);
    EXPECT_NE(run.out.find("pedigree[4].name: 000000000000000000\n"), std::string::npos);

    std::string save(kSaveFileSize, '\0');
    double money = 1234.5;
    // The amount is a binary double at byte 18. It is copied bytewise because that offset need not
    // be aligned for a double.
    std::memcpy(save.data() + 18, &money, sizeof money);
    writeFile("save001.usr", save);
    run = turfdump(dir_ + "/save001.usr 0");
    EXPECT_NE(run.out.find("money: 1234.5\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ledger[26]: 0\n"), std::string::npos);
}
