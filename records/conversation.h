// Conversations: the people of the game speak random lines of their group
// from KAIWA.DTA, wrapped into the lines of a dialog.
#pragma once

constexpr int kConversationGroups = 15;
constexpr int kConversationLineBytes = 30;
constexpr int kConversationMaxLines = 23;
constexpr int kConversationSlot = 43;

struct ConversationGroup {
    int first, last;  // message numbers, counted from 1
};
ConversationGroup conversationGroup(int group);

// Draws a message of group g into the line buffer; returns its line count
// (0 when the files are missing or the message is empty).
int drawConversation(int group);
// Wraps a text into the line buffer as a conversation is wrapped.
int wrapConversation(const char* text, int length);
const char* conversationLine(int index);
// The line buffer kept aside while another speaker talks, and put back.
void keepConversation();
void restoreConversation();
