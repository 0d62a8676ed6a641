// An action that changes several files at once: buying a horse (its new
// record, the offer taken away, the money), selling one, a foal born, a
// horse retired, a race's results and payouts.
//
// The writes are staged first and then done in the order they were staged,
// which is the order every action keeps: the new record first, then its
// removal from where it came from, then the money and the save file. Before
// the first write the whole action is appended, synced, to the journal
// "ACTION.JNL"; its writes then go in place without syncs of their own (of
// the save only the blocks that changed). The journal keeps the actions
// since its last checkpoint, and the saves of the save points between them
// (each a frame of its own: one sync, its changed blocks in place); at a
// checkpoint (the journal full, any other write of a file they wrote, an
// action that is not journalled this way, the end of the game) every file
// they wrote is synced
// once, the directory once when names changed, and the journal is marked
// empty. A game that is killed, or loses its power, between two writes finds
// the journal at its next start and does every action it holds again, in
// order, from the first write (each write puts whole bytes in a place, so
// doing one twice changes nothing): each action happens once and whole, and
// a horse is never lost or doubled, nor money moved without it. A power cut
// loses at most the action whose journal entry was not yet on the disk.
//
// After a failed write the game owes nothing it does not say. An action
// whose writes fail once its journal is on the disk is owed: it is done
// again at once, from the first write; when that fails too the game stops
// (the registered stop tells the player and ends the run) and the journal
// stays for the next start, which finishes it before anything else. No
// other action and no save is made while one is owed, so a journal is never
// written over, and the save on the disk is always one the journal knows.
// The journal names the saves it may stand beside (the one it began from
// and each one it writes, block by block, so that a save torn between two
// of them by a power cut is still its own): a journal found beside any
// other save is set aside unread.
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
        // Journal entries that are not staged writes: 'T' the file cut back
        // to offset bytes (the undoing of an append), 'S' a check of the
        // save file (bytes: its 8-byte digest), 'G' the mark of a group's
        // journal, which holds the old bytes to put back.
        char mark = 0;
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

// Appended to the journal, synced, then the writes in order. False when a
// write failed (it has been reported): done again at once, else the journal
// stays, the game stops, and the next start finishes the action.
bool runOrderedAction(const OrderedAction& action);
// The same order for an action of records updated in place whose worth
// does not call for the disk's syncs (no money, no player's file): the
// journal and the writes go to the system's cache only, so a program killed
// at any moment has the action done whole or not at all at the next start,
// though a machine that loses its power may lose it.
bool runUnsyncedAction(const OrderedAction& action);

// The day's programme: an action made again whole when it fails, rather
// than finished. After a kill its journal is finished at the next start like
// any other; after a failed write (tried twice) the journal goes and the
// result is false, and the caller owes the whole action again.
bool runRemadeAction(const OrderedAction& action);

// A group of actions that happens whole or not at all (the turn of the
// year, whose retirements are staged one by one against the files the
// earlier ones wrote). Each action of the group is written as it comes, and
// the journal keeps the old bytes of everything the group has written; a
// game ended before endActionGroup has the group undone at the next start.
// Saves made while the group is open are left to the group's own save,
// which its last action stages. A write that fails undoes the group at once
// and stops the game.
void beginActionGroup();
// The group done: its journal marked empty. False when it failed (undone).
bool endActionGroup();

// An action owed after a failed write, done again: true when none is owed
// (any more). Every action and every save does this first.
bool finishOwedAction();
// The journal holds an action not yet done with (a crash's, or one owed):
// from the file, or from its bytes.
bool actionHeld();
bool heldAction(const std::string& journal);
// The game has stopped taking actions: owed work could not be done.
bool actionsStopped();
// Stops them for an action whose caller cannot take back what it began.
void stopTakingActions();
// What the game does when it must stop: tell the player and end the run.
// Without one (tests, tools) the actions and saves are only refused.
void setActionStop(void (*stop)());

// At start-up, before anything is read: an action that a crash interrupted
// is done to its end (a group's undone). 0 when there was none, 1 when one
// was finished or undone, -1 when a journal was found that does not read
// whole (it is set aside as "ACTION.BAD" and nothing of it is written), -2
// when a write failed again (reported; the journal stays, and the game must
// not start), -3 when the journal belongs to another save than the one on
// the disk (set aside as "ACTION.BAD", nothing of it written).
int finishInterruptedAction();

namespace testing {
// The kill harness: the process ends at once (no cleanup, as a SIGKILL
// leaves it) before the n-th write of an action (journal writes and
// removals included); 0 counts without ending. writesCounted says how many
// were reached.
void endBeforeWrite(int n);
int writesCounted();
// Every action's state as at a start.
void resetActions();
// The journal's writes as on a system that refuses a write carrying its
// own sync: each written, then the file synced.
void refuseSyncedWrites(bool refused);
}  // namespace testing

// The bytes the last action put on the disk: its journal (or its frame of
// the log) and its writes, as written (the save's changed blocks only).
size_t bytesWrittenByLastAction();

// The journal's bytes, and an action read back from them (false when they
// are not a whole journal).
std::string encodeJournal(const OrderedAction& action);
// The length of that journal, without making it.
size_t journalSize(const OrderedAction& action);
bool decodeJournal(const std::string& bytes, OrderedAction& action);
