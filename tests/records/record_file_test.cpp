/*
 * Checks reading fixed-size records by number, at random or as a whole file, and the helpers that
 * open files. Reads are judged by the buffer: it is filled with 'x' or other bytes first, so a
 * record the file does not hold must be seen to turn into zeros. The buffered streams share a
 * small stack of buffers, so they are closed in the reverse of the order they were opened. Several
 * names differ in case from the file on disk and must still find it.
 */
#include "records/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/records/game_dir.h"

using RecordFile = GameDirTest;

TEST_F(RecordFile, ReadsRecordsAndZeroesWhatTheFileDoesNotHold) {
    writeFile("R.DTA", "AAAABBBBCC");
    char buffer[4];
    struct Case {
        int index;
        // Record 2 would need bytes 8 to 11 and the file ends after 10. The two bytes it does have
        // are not handed out; the whole record is zeroed, and the index is still returned.
        const char* expect;  // nullptr: zeros
    } cases[] = {{0, "AAAA"}, {1, "BBBB"}, {2, nullptr}, {3, nullptr}, {100000000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(readRecord(buffer, "r.dta", 4, c.index), c.index);
        if (c.expect) EXPECT_EQ(std::string(buffer, 4), c.expect);
        else EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    }
    EXPECT_EQ(lastFileSize, 10);
}

// A record number taken from a file never asks for a random record or the
// whole file: -1 and -2 read as records the file does not hold.
TEST_F(RecordFile, NumberedRecordsFromAFileNameNoMode) {
    writeFile("N.DTA", "AAAABBBBCCCCDDDD");
    char buffer[4];
    struct Case {
        // 1L << 40 has 32 zero low bits, so cutting it to an int would turn it into 0 and wrongly
        // read "AAAA".
        long number;
        const char* expect;  // nullptr: zeros
    } cases[] = {{1, "BBBB"}, {-1, nullptr}, {-2, nullptr}, {-3, nullptr}, {4, nullptr}, {1L << 40, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        std::memset(buffer, 'x', sizeof buffer);
        readNumberedRecord(buffer, "N.DTA", 4, c.number);
        if (c.expect) EXPECT_EQ(std::string(buffer, 4), c.expect);
        else EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    }
}

TEST_F(RecordFile, RandomRecordOfAShortFileIsRecordZeroAndZeroed) {
    writeFile("S.DTA", "abc");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // Three bytes hold no whole 8-byte record, so there is nothing to draw from and the result
    // falls back to 0.
    EXPECT_EQ(readRecord(buffer, "S.DTA", 8, kReadRandomRecord), 0);
    EXPECT_EQ(std::string(buffer, 8), std::string(8, '\0'));
}

TEST_F(RecordFile, RandomRecordStaysInsideTheFile) {
    writeFile("T.DTA", "0123456789");
    char buffer[2];
    for (int i = 0; i < 50; ++i) {
        int k = readRecord(buffer, "T.DTA", 2, kReadRandomRecord);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 4);
        // Ten bytes make records 0 to 4, and record k starts with the digit 2 * k, so the byte
        // proves that the returned number is the record actually read.
        EXPECT_EQ(buffer[0], '0' + 2 * k);
    }
}

TEST_F(RecordFile, WholeFileReadStopsAt65534Bytes) {
    std::string bytes(70000, 'q');
    bytes[65533] = 'L';
    bytes[65534] = 'M';
    writeFile("BIG.DTA", bytes);
    // The 16 spare bytes stay zero unless the read runs past its limit. 'L' is the last byte
    // allowed and 'M' the first one beyond it.
    std::string buffer(kWholeFileLimit + 16, '\0');
    int size = -1;
    EXPECT_EQ(readRecord(buffer.data(), "BIG.DTA", 0, kReadWholeFile, &size), 0);
    EXPECT_EQ(size, 65534);
    EXPECT_EQ(buffer[65533], 'L');
    EXPECT_EQ(buffer[65534], '\0');  // nothing past the limit
}

TEST_F(RecordFile, MissingFileGivesZeroSizeAndNoHandle) {
    EXPECT_EQ(openFile("NONE.DTA", "rb"), nullptr);
    EXPECT_EQ(lastFileSize, 0);
    char buffer[3] = {'a', 'b', 'c'};
    readRecord(buffer, "NONE.DTA", 3, 0);
    EXPECT_EQ(std::string(buffer, 3), std::string(3, '\0'));
}

TEST_F(RecordFile, StreamBuffersOpenAndCloseInStackOrder) {
    writeFile("A.TXT", "x");
    FILE* s[kStreamBuffers];
    for (auto& stream : s) {
        stream = openBuffered("A.TXT", "rt");
        ASSERT_NE(stream, nullptr);
    }
    EXPECT_EQ(bufferedStreamsOpen(), 4);
    // The last stream opened has to be closed first, since the buffers are given back as from a
    // stack.
    for (int i = kStreamBuffers - 1; i >= 0; --i) closeBuffered(s[i]);
    EXPECT_EQ(bufferedStreamsOpen(), 0);
    EXPECT_EQ(openBuffered("MISSING.TXT", "rt"), nullptr);
    EXPECT_EQ(bufferedStreamsOpen(), 0);  // a failed open takes no buffer
}

TEST_F(RecordFile, FifthStreamAndCloseWithNoneOpenEndTheGame) {
    writeFile("F.TXT", "x");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            for (int i = 0; i < 5; ++i) openBuffered("F.TXT", "rt");
        },
        ::testing::ExitedWithCode(255), "F.TXT : setbuf");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            closeBuffered(nullptr);
        },
        ::testing::ExitedWithCode(255), " : setbuf");
}

TEST_F(RecordFile, UpdateOpenCreatesButNeverTruncates) {
    FILE* f = openFileForUpdate("NEW.SSK");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(writeAt(f, 4, "xy", 2));
    std::fclose(f);
    // Writing at 4 in an empty file leaves a gap that reads as four zeros. The explicit length 6
    // is needed because the literal starts with a zero byte.
    EXPECT_EQ(readFile("NEW.SSK"), std::string("\0\0\0\0xy", 6));
    f = openFileForUpdate("new.ssk");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(writeAt(f, 0, "A", 1));
    std::fclose(f);
    // The "xy" from the first round must still be there; an open that truncated would leave just
    // "A".
    EXPECT_EQ(readFile("NEW.SSK"), std::string("A\0\0\0xy", 6));
}
