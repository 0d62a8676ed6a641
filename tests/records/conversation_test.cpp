// Conversations: wrapping, the speakers' groups, missing files.
#include "records/conversation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sj_literal.h"

namespace {

// Thirty bytes still fit on one line, and the thirty-first opens a second.
TEST(Conversation, WrapsAtThirtyBytesWithoutSplittingACharacter) {
    std::string thirty(30, 'a');
    EXPECT_EQ(wrapConversation(thirty.c_str(), 30), 1);
    EXPECT_EQ(std::string(conversationLine(0)), thirty);
    std::string thirtyOne(31, 'b');
    EXPECT_EQ(wrapConversation(thirtyOne.c_str(), 31), 2);
    EXPECT_EQ(std::string(conversationLine(1)), "b");
    // 29 single bytes and a kanji: its lead byte would be byte 30.
    std::string text = std::string(29, 'c') + "馬"_sj + "d";
    // The text has 32 bytes. The two-byte kanji would start in the last column, so it moves to the
    // next line whole and a blank fills the first line up to 30.
    EXPECT_EQ(wrapConversation(text.c_str(), static_cast<int>(text.size())), 2);
    EXPECT_EQ(std::string(conversationLine(0)), std::string(29, 'c') + " ");
    EXPECT_EQ(std::string(conversationLine(1)), std::string("馬"_sj) + "d");
    EXPECT_EQ(wrapConversation("", 0), 0);
}

TEST(Conversation, GroupsOfTheSpeakers) {
    EXPECT_EQ(conversationGroup(0).first, 2);
    EXPECT_EQ(conversationGroup(5).last, 34);
    EXPECT_EQ(conversationGroup(8).first, 62);
    EXPECT_EQ(conversationGroup(14).last, 104);
    // A first number above the last makes an empty range, so a loop from first to last runs zero
    // times.
    EXPECT_GT(conversationGroup(15).first, conversationGroup(15).last);  // no such group
}

TEST(Conversation, MissingFilesGiveNoLines) {
    auto old = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is put back afterwards for the
    // tests that follow.
    std::filesystem::current_path(::testing::TempDir());
    EXPECT_EQ(drawConversation(3), 0);
    std::filesystem::current_path(old);
}

}  // namespace
