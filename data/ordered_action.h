// An action that changes several files at once: buying a horse (its new
// record, the offer taken away, the money), selling one, a foal born, a
// horse retired, a race's results and payouts.
//
// The writes are staged first and then done in the order they were staged,
// which is the order every action keeps: the new record first, then its
// removal from where it came from, then the money and the save file. Before
// the first write the whole action is written, synced, into the journal
// "ACTION.JNL"; after the last write the journal is removed. A game that is
// killed between two writes finds the journal at its next start and does the
// writes again from the first (each write puts whole bytes in a place, so
// doing one twice changes nothing): the action happens once and whole, and a
// horse is never lost or doubled, nor money moved without it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kActionJournal = "ACTION.JNL";

struct OrderedAction {
    struct Write {
        std::string file;
        bool whole;  // the file replaced whole; otherwise bytes at offset
        int64_t offset;
        std::string bytes;
        bool removal = false;  // the file deleted (a file left without records)
    };
    std::vector<Write> writes;
};

// A file's new contents, replaced whole.
void stageWholeFile(OrderedAction& action, const std::string& file, std::string bytes);
// Bytes of a record updated in place.
void stageInPlace(OrderedAction& action, const std::string& file, int64_t offset, std::string bytes);
// A file deleted: the last record of a player's file taken away. Deleting
// a file that is already gone counts as done, so a replay changes nothing.
void stageRemoval(OrderedAction& action, const std::string& file);
// The save file with the game state as it stands: the money and serial an
// action changed. Staged last.
void stageSaveFile(OrderedAction& action);

// Journal, writes in order, journal removed. False when a write failed (it
// has been reported); the journal then stays, and the next start finishes
// the action.
bool runOrderedAction(const OrderedAction& action);
// The same order for an action of records updated in place whose worth
// does not call for the disk's syncs (no money, no player's file): the
// journal and the writes go to the system's cache only, so a program killed
// at any moment has the action done whole or not at all at the next start,
// though a machine that loses its power may lose it.
bool runUnsyncedAction(const OrderedAction& action);

// At start-up, before anything is read: an action that a crash interrupted
// is done to its end. 0 when there was none, 1 when one was finished, -1 when
// a journal was found that does not read whole (it is set aside as
// "ACTION.BAD" and nothing of it is written), -2 when a write failed again
// (reported; the journal stays for the next start).
int finishInterruptedAction();

// The journal's bytes, and an action read back from them (false when they
// are not a whole journal).
std::string encodeJournal(const OrderedAction& action);
// The length of that journal, without making it.
size_t journalSize(const OrderedAction& action);
bool decodeJournal(const std::string& bytes, OrderedAction& action);
