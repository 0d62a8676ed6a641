#include "records/ordered_action.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/game_state.h"
#include "platform/files.h"
#include "records/record_file.h"

namespace {

// "TFJ2", the count of writes, then each write (kind, name length, name,
// offset, length, bytes), then a check of everything before it, taken eight
// bytes at a time. A journal of an earlier game ("TFJ1", the same entries
// with a check taken byte by byte) is still read and finished.
constexpr char kMagic[4] = {'T', 'F', 'J', '2'};
constexpr char kByteCheckedMagic[4] = {'T', 'F', 'J', '1'};
// The journal file is kept from action to action: done with, its header is
// turned to "TFJ0" (the rest of the old bytes left as they are), and the
// next action is written over it in place.
constexpr char kEmptyMagic[4] = {'T', 'F', 'J', '0'};
constexpr off_t kKeptJournalBytes = 256 * 1024;
constexpr size_t kMaxName = 255;

void putU32(std::string& out, uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, sizeof b);
}
void putU64(std::string& out, uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, sizeof b);
}

struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool take(size_t n) {
        if (n > bytes.size() - at) return false;
        at += n;
        return true;
    }
    bool u32(uint32_t& v) {
        if (!take(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at - 4 + i])) << (8 * i);
        return true;
    }
    bool u64(uint64_t& v) {
        if (!take(8)) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at - 8 + i])) << (8 * i);
        return true;
    }
};

// FNV-1a, 64 bits: the save's digest, and the check of a "TFJ1" journal.
uint64_t check(const char* data, size_t length) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < length; ++i) {
        h ^= static_cast<uint8_t>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// The journal's check: four lanes of little-endian words, each word mixed
// in by a multiply and a rotation, the length and the lanes folded together
// at the end (any byte changed, dropped or added changes it).
uint64_t wordCheck(const char* data, size_t length) {
    constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
    auto word = [](const char* p) {
        uint64_t w = 0;
        for (int i = 0; i < 8; ++i) w |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
        return w;
    };
    auto mix = [&](uint64_t lane, uint64_t w) {
        lane += w * kPrime2;
        lane = (lane << 31) | (lane >> 33);
        return lane * kPrime1;
    };
    uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    size_t at = 0;
    for (; at + 32 <= length; at += 32)
        for (int k = 0; k < 4; ++k) lanes[k] = mix(lanes[k], word(data + at + 8 * k));
    char tail[32] = {};
    std::memcpy(tail, data + at, length - at);
    for (int k = 0; k < 4; ++k) lanes[k] = mix(lanes[k], word(tail + 8 * k));
    uint64_t h = static_cast<uint64_t>(length) * kPrime1;
    for (int k = 0; k < 4; ++k) h = (h ^ mix(0, lanes[k])) * kPrime1 + kPrime2;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

// The kill harness's count of writes, and the one before which the
// process ends (0: none).
int writesReached = 0;
int endBefore = 0;
void writePoint() {
    ++writesReached;
    if (endBefore > 0 && writesReached == endBefore) ::_exit(137);
}

// With overwrite, a file replaced whole is written over in place (the
// journal holds its new bytes until they are synced), and *overwritten
// tells so; the save file is always replaced by a rename, so that the save
// on the disk is whole, the old one or the new, and the journal's checks
// know it.
bool doWrite(const OrderedAction::Write& w, bool sync = true, bool overwrite = false, bool* overwritten = nullptr) {
    if (w.mark == 'S' || w.mark == 'G') return true;
    writePoint();
    if (w.mark == 'T') {
        if (plat::gameFileSize(w.file) < 0 || plat::truncateGameFile(w.file, static_cast<long>(w.offset))) return true;
        plat::reportWriteFailure(w.file, errno);
        return false;
    }
    if (w.removal) {
        if (plat::gameFileSize(w.file) < 0 || plat::removeGameFile(w.file)) return true;
        plat::reportWriteFailure(w.file, errno);
        return false;
    }
    if (w.whole && overwrite && ::strcasecmp(w.file.c_str(), kSaveFileName) != 0) {
        const int done = plat::overwriteGameFile(w.file, w.bytes.data(), w.bytes.size());
        if (done != 0) {
            if (overwritten) *overwritten = done > 0;
            return done > 0;
        }
    }
    if (w.whole) return plat::replaceGameFile(w.file, w.bytes.data(), w.bytes.size());
    return writeFileAt(w.file, static_cast<long>(w.offset), w.bytes.data(), w.bytes.size(), sync);
}

// Every write in order. With sync, each file written in place (records,
// and files whose whole new bytes are written over the old ones) is synced
// once, after all of the action's writes to it (the journal redoes them all
// after a power cut, so their order on the disk does not matter until the
// journal is marked empty). Only the file's bytes and length need the disk
// for that: its times do not.
// With overwrite, files replaced whole are written over in place (only for
// an action whose journal stays to finish it when a write fails).
bool doAll(const std::vector<OrderedAction::Write>& writes, bool sync = true, bool overwrite = true) {
    std::vector<std::string> inPlace;
    for (const auto& w : writes) {
        bool overwritten = false;
        if (!doWrite(w, false, sync && overwrite, &overwritten)) return false;
        if (sync && ((!w.whole && !w.removal && !w.mark) || overwritten) &&
            std::find(inPlace.begin(), inPlace.end(), w.file) == inPlace.end())
            inPlace.push_back(w.file);
    }
    for (const auto& name : inPlace) {
        const int fd = ::open(plat::hostPath(name).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
        const int error = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) {
            plat::reportWriteFailure(name, error ? error : EIO);
            return false;
        }
    }
    return true;
}

// The journal's bytes over the kept file (made the first time), cut to
// their length; with sync on the disk before any write of the action. A new
// file's name is made to last too, so a power cut cannot lose it.
bool writeJournal(const std::string& journal, bool sync = true) {
    writePoint();
    if (const int error = plat::testing::injectedWriteFault(); error != 0) {
        plat::reportWriteFailure(kActionJournal, error);
        return false;
    }
    std::string path = plat::hostPath(kActionJournal);
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    bool made = false;
    if (fd < 0 && errno == ENOENT) {
        // Made through the file services, which know the directory changed.
        if (FILE* f = plat::openGameFile(kActionJournal, "wb")) std::fclose(f);
        path = plat::hostPath(kActionJournal);
        fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        made = true;
    }
    if (fd < 0) {
        plat::reportWriteFailure(kActionJournal, errno);
        return false;
    }
    int error = 0;
    for (size_t put = 0; error == 0 && put < journal.size();) {
        const ssize_t n = ::pwrite(fd, journal.data() + put, journal.size() - put, static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else put += static_cast<size_t>(n);
    }
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(journal.size())) != 0) error = errno;
    if (error == 0 && sync && ::fdatasync(fd) != 0) error = errno;
    if (error != 0) (void)!::pwrite(fd, kEmptyMagic, sizeof kEmptyMagic, 0);  // no half journal left to read
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        plat::reportWriteFailure(kActionJournal, error);
        return false;
    }
    if (made && sync) plat::syncGameDirectory(kActionJournal);
    return true;
}

// The journal done with. A power cut may still find it whole (as it could
// find a removed file), and it is then done again or, beside a later save,
// set aside: the writes it names are on the disk before this.
bool emptyJournal() {
    writePoint();
    const std::string path = plat::hostPath(kActionJournal);
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool marked = ::pwrite(fd, kEmptyMagic, sizeof kEmptyMagic, 0) == static_cast<ssize_t>(sizeof kEmptyMagic);
    // A large journal (the turn of the year's) gives its room back.
    struct stat st;
    if (marked && ::fstat(fd, &st) == 0 && st.st_size > kKeptJournalBytes) (void)!::ftruncate(fd, sizeof kEmptyMagic);
    ::close(fd);
    return marked;
}

// The action's renames and removals made to last: one sync of the
// directory for the whole action, none when it only wrote in place.
void syncNames(const std::vector<OrderedAction::Write>& writes) {
    for (const auto& w : writes)
        if (w.whole || w.removal) {
            plat::syncGameDirectory(kActionJournal);
            return;
        }
}

void removeJournal(const std::vector<OrderedAction::Write>& writes) {
    syncNames(writes);
    emptyJournal();
}

// ---- which save a journal belongs to ----

uint64_t digestOf(const std::string& bytes) { return check(bytes.data(), bytes.size()); }
uint64_t saveOnDisk() { return digestOf(readWholeFile(kSaveFileName)); }

OrderedAction::Write saveCheck(uint64_t digest) {
    OrderedAction::Write w{kSaveFileName, false, 0, {}};
    putU64(w.bytes, digest);
    w.mark = 'S';
    return w;
}
uint64_t checkedDigest(const OrderedAction::Write& w) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(w.bytes[i])) << (8 * i);
    return v;
}
bool isSave(const OrderedAction::Write& w) { return w.whole && !w.mark && !w.removal && w.file == kSaveFileName; }

// The saves an action's journal may be found beside: the one on the disk
// as it starts, and the one it writes.
std::vector<OrderedAction::Write> savesOf(const OrderedAction& action) {
    std::vector<OrderedAction::Write> checks{saveCheck(saveOnDisk())};
    for (const auto& w : action.writes)
        if (isSave(w)) checks.push_back(saveCheck(digestOf(w.bytes)));
    return checks;
}

std::string encodeParts(const std::vector<OrderedAction::Write>& head, const std::vector<OrderedAction::Write>& writes);

// The journal of the head's entries followed by the writes (without a copy
// of the writes' bytes).
std::string encode(const std::vector<OrderedAction::Write>& head, const std::vector<OrderedAction::Write>& writes) {
    return encodeParts(head, writes);
}

// ---- owed work ----

bool owed = false;     // this run's journal on the disk, its action not finished
bool stopped = false;  // owed work could not be done: no more actions
void (*stopHandler)() = nullptr;

void stopActions() {
    if (stopped) return;
    stopped = true;
    if (stopHandler) stopHandler();
}

// A journal read back: finished in its order, a group's undone in reverse.
int replay(const OrderedAction& journal) {
    bool group = false, hasChecks = false, ours = false;
    uint64_t disk = 0;
    for (const auto& w : journal.writes) {
        if (w.mark == 'G') group = true;
        if (w.mark != 'S') continue;
        if (!hasChecks) disk = saveOnDisk();
        hasChecks = true;
        ours = ours || checkedDigest(w) == disk;
    }
    if (hasChecks && !ours) return -3;
    if (group) {
        for (auto w = journal.writes.rbegin(); w != journal.writes.rend(); ++w)
            if (!doWrite(*w)) return -2;
    } else if (!doAll(journal.writes)) {
        return -2;
    }
    removeJournal(journal.writes);
    return 1;
}

void setAside() {
    plat::removeGameFile("ACTION.BAD");
    std::rename(plat::hostPath(kActionJournal).c_str(), plat::hostPath("ACTION.BAD").c_str());
}

// ---- the group ----

bool grouping = false;
bool groupFailed = false;
std::vector<OrderedAction::Write> groupHead;  // its mark and the saves it may be found beside
std::vector<OrderedAction::Write> groupUndo;  // old bytes, in the order taken

// What puts back the bytes an action's writes are about to change.
void takeUndo(const OrderedAction& action) {
    for (const auto& w : action.writes) {
        const long size = plat::gameFileSize(w.file);
        OrderedAction::Write back{w.file, false, 0, {}};
        if (size < 0) {
            back.removal = true;
            groupUndo.push_back(std::move(back));
            continue;
        }
        if (w.whole || w.removal) {
            back.whole = true;
            back.bytes = readWholeFile(w.file);
            groupUndo.push_back(std::move(back));
            continue;
        }
        if (w.offset < size) {
            back.offset = w.offset;
            back.bytes.resize(std::min<size_t>(w.bytes.size(), static_cast<size_t>(size - w.offset)));
            FILE* f = plat::openGameFile(w.file, "rb");
            const bool read = f && std::fseek(f, static_cast<long>(w.offset), SEEK_SET) == 0 &&
                              std::fread(back.bytes.data(), 1, back.bytes.size(), f) == back.bytes.size();
            if (f) std::fclose(f);
            if (!read) {  // unreadable: the file as a whole
                back.whole = true;
                back.offset = 0;
                back.bytes = readWholeFile(w.file);
            }
            groupUndo.push_back(back);
        }
        if (w.offset + static_cast<int64_t>(w.bytes.size()) > size) {
            OrderedAction::Write cut{w.file, false, size, {}};
            cut.mark = 'T';
            groupUndo.push_back(std::move(cut));
        }
    }
}

void failGroup() {
    groupFailed = true;
    bool undone = true;
    for (auto w = groupUndo.rbegin(); undone && w != groupUndo.rend(); ++w) undone = doWrite(*w);
    // Undone here, or (the journal kept) at the next start.
    if (undone) removeJournal(groupUndo);
    stopActions();
}

bool runGrouped(const OrderedAction& action) {
    if (groupFailed) return false;
    takeUndo(action);
    for (const auto& w : action.writes)
        if (isSave(w)) groupHead.push_back(saveCheck(digestOf(w.bytes)));
    // Replaced whole, not written over: a journal that cannot be written
    // leaves the one before it, which undoes the group's earlier actions.
    const std::string journal = encode(groupHead, groupUndo);
    writePoint();
    if (!plat::replaceGameFile(kActionJournal, journal.data(), journal.size())) {
        failGroup();
        return false;
    }
    plat::syncGameDirectory(kActionJournal);
    if (!doAll(action.writes)) {
        failGroup();
        return false;
    }
    return true;
}

// Whether a save may be written now.
SaveGate saveGate() {
    if (stopped) return SaveGate::Refuse;
    if (grouping) return SaveGate::Skip;
    return SaveGate::Write;
}
const bool gateSet = [] {
    setSaveGate(saveGate);
    return true;
}();

// Before any action: nothing owed, or the game has stopped.
bool mayAct() {
    if (stopped) return false;
    if (finishOwedAction()) return true;
    stopActions();
    return false;
}

// An action whose writes failed with its journal on the disk: done again
// at once, else the game stops.
bool owe() {
    owed = true;
    if (finishOwedAction()) return true;
    stopActions();
    return false;
}

}  // namespace

void stageWholeFile(OrderedAction& action, const std::string& file, std::string bytes) {
    action.writes.push_back({file, true, 0, std::move(bytes)});
}

void stageInPlace(OrderedAction& action, const std::string& file, int64_t offset, std::string bytes) {
    action.writes.push_back({file, false, offset, std::move(bytes)});
}

void stageRemoval(OrderedAction& action, const std::string& file) {
    OrderedAction::Write w{file, false, 0, {}};
    w.removal = true;
    action.writes.push_back(std::move(w));
}

void stageSaveFile(OrderedAction& action) {
    std::string bytes(kSaveFileSize, '\0');
    encodeSaveFile(game(), reinterpret_cast<uint8_t*>(bytes.data()));
    // The pending events' bits with the save, in the same action.
    const PendingEventsStep step = pendingEventsStep();
    if (step == PendingEventsStep::Write)
        stageWholeFile(action, kPendingEventsFile, pendingEventsBytes(reinterpret_cast<const uint8_t*>(bytes.data())));
    else if (step == PendingEventsStep::Remove) stageRemoval(action, kPendingEventsFile);
    pendingEventsStepTaken(step);
    stageWholeFile(action, kSaveFileName, std::move(bytes));
}

size_t journalSize(const OrderedAction& action) {
    size_t size = sizeof kMagic + 4 + 8;
    for (const auto& w : action.writes) size += 2 + std::min(w.file.size(), kMaxName) + 8 + 4 + w.bytes.size();
    return size;
}

namespace {
std::string encodeParts(const std::vector<OrderedAction::Write>& head, const std::vector<OrderedAction::Write>& writes) {
    size_t size = sizeof kMagic + 4 + 8;
    for (const auto* part : {&head, &writes})
        for (const auto& w : *part) size += 2 + std::min(w.file.size(), kMaxName) + 8 + 4 + w.bytes.size();
    std::string out;
    out.reserve(size);
    out.append(kMagic, sizeof kMagic);
    putU32(out, static_cast<uint32_t>(head.size() + writes.size()));
    for (const auto* part : {&head, &writes})
        for (const auto& w : *part) {
            out += static_cast<char>(w.mark ? w.mark : (w.removal ? 'D' : (w.whole ? 'W' : 'P')));
            out += static_cast<char>(w.file.size() > kMaxName ? kMaxName : w.file.size());
            out.append(w.file, 0, kMaxName);
            putU64(out, static_cast<uint64_t>(w.offset));
            putU32(out, static_cast<uint32_t>(w.bytes.size()));
            out += w.bytes;
        }
    putU64(out, wordCheck(out.data(), out.size()));
    return out;
}
}  // namespace

std::string encodeJournal(const OrderedAction& action) { return encodeParts({}, action.writes); }

bool decodeJournal(const std::string& bytes, OrderedAction& action) {
    action.writes.clear();
    if (bytes.size() < sizeof kMagic + 4 + 8 || !heldAction(bytes)) return false;
    const bool byteChecked = std::memcmp(bytes.data(), kByteCheckedMagic, sizeof kByteCheckedMagic) == 0;
    const size_t body = bytes.size() - 8;
    Reader tail{bytes, body};
    uint64_t stored = 0;
    if (!tail.u64(stored) || stored != (byteChecked ? check : wordCheck)(bytes.data(), body)) return false;
    const std::string content = bytes.substr(0, body);
    Reader r{content, sizeof kMagic};
    uint32_t count = 0;
    if (!r.u32(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        OrderedAction::Write w;
        if (!r.take(2)) return false;
        char kind = content[r.at - 2];
        size_t nameLength = static_cast<uint8_t>(content[r.at - 1]);
        if (std::strchr("WPDSGT", kind) == nullptr || kind == 0 || nameLength == 0 || !r.take(nameLength))
            return false;
        w.whole = kind == 'W';
        w.removal = kind == 'D';
        if (kind == 'S' || kind == 'G' || kind == 'T') w.mark = kind;
        w.file = content.substr(r.at - nameLength, nameLength);
        // The game journals only files of its own directory: a name that
        // leads elsewhere is no journal of the game's.
        if (w.file.find_first_of("/\\") != std::string::npos || w.file == "." || w.file == "..") return false;
        uint64_t offset = 0;
        uint32_t length = 0;
        if (!r.u64(offset) || !r.u32(length) || !r.take(length)) return false;
        if (offset > static_cast<uint64_t>(INT32_MAX)) return false;
        w.offset = static_cast<int64_t>(offset);
        w.bytes = content.substr(r.at - length, length);
        if (w.removal && (length != 0 || offset != 0)) return false;
        if ((w.mark == 'S' && (length != 8 || offset != 0)) || ((w.mark == 'G' || w.mark == 'T') && length != 0))
            return false;
        action.writes.push_back(std::move(w));
    }
    return r.at == content.size();
}

bool runOrderedAction(const OrderedAction& action) {
    if (!mayAct()) return false;
    if (grouping) return runGrouped(action);
    // A journal that cannot be written: nothing of the action happened.
    if (!writeJournal(encode(savesOf(action), action.writes))) return false;
    if (!doAll(action.writes)) return owe();
    // Every write is on the disk before the journal that would redo it goes.
    removeJournal(action.writes);
    return true;
}

bool runRemadeAction(const OrderedAction& action) {
    if (!mayAct()) return false;
    if (!writeJournal(encode(savesOf(action), action.writes))) return false;
    // Its files are replaced, never written over: a programme given up
    // after a failed write leaves every file whole, as it was or as made.
    if (!doAll(action.writes, true, false) && !doAll(action.writes, true, false)) {
        // Made again whole later: this journal is nobody's debt.
        emptyJournal();
        return false;
    }
    removeJournal(action.writes);
    return true;
}

bool runUnsyncedAction(const OrderedAction& action) {
    if (!mayAct()) return false;
    if (grouping) return runGrouped(action);
    // A journal that does not fit (a full disk) does not keep the records
    // from their places: they are written all the same, only without the
    // means to finish them after a kill.
    const bool written = writeJournal(encode(savesOf(action), action.writes), false);
    const auto& writes = action.writes;
    for (size_t i = 0; i < writes.size();) {
        if (writes[i].whole || writes[i].removal) {
            if (!doWrite(writes[i++], false)) return written ? owe() : false;
            continue;
        }
        // A run of records of one file: the file opened once for them all.
        const std::string& name = writes[i].file;
        size_t end = i;
        while (end < writes.size() && !writes[end].whole && !writes[end].removal && writes[end].file == name) ++end;
        writePoint();
        FILE* file = openFileForUpdate(name);
        int error = file ? 0 : (errno ? errno : EIO);
        for (; i < end && error == 0; ++i) {
            errno = 0;
            if (!writeBytesAt(file, static_cast<long>(writes[i].offset), writes[i].bytes.data(),
                              writes[i].bytes.size()))
                error = errno ? errno : EIO;
        }
        if (file && std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
        if (error != 0) {
            plat::reportWriteFailure(name, error);
            return written ? owe() : false;
        }
        i = end;
    }
    if (written) emptyJournal();
    return true;
}

void beginActionGroup() {
    grouping = true;
    groupFailed = false;
    OrderedAction::Write mark{kActionJournal, false, 0, {}};
    mark.mark = 'G';
    groupHead = {mark, saveCheck(saveOnDisk())};
    groupUndo.clear();
}

bool endActionGroup() {
    const bool done = !groupFailed;
    if (done && !groupUndo.empty()) {
        // The names the whole group replaced last before its undoing goes.
        // A journal that cannot be marked done still undoes the group at
        // the next start: the game stops rather than play on past it.
        plat::syncGameDirectory(kActionJournal);
        if (!emptyJournal()) {
            plat::reportWriteFailure(kActionJournal, errno ? errno : EIO);
            stopActions();
        }
    }
    grouping = false;
    groupFailed = false;
    groupHead.clear();
    groupUndo.clear();
    return done;
}

bool finishOwedAction() {
    if (!owed) return true;
    OrderedAction journal;
    if (!decodeJournal(readWholeFile(kActionJournal), journal)) return false;
    if (replay(journal) != 1) return false;
    owed = false;
    return true;
}

bool actionsStopped() { return stopped; }
void stopTakingActions() { stopActions(); }
void setActionStop(void (*stop)()) { stopHandler = stop; }

bool heldAction(const std::string& journal) {
    return journal.size() >= sizeof kMagic && (std::memcmp(journal.data(), kMagic, sizeof kMagic) == 0 ||
                                               std::memcmp(journal.data(), kByteCheckedMagic, sizeof kMagic) == 0);
}

bool actionHeld() {
    char head[sizeof kMagic] = {};
    FILE* f = plat::openGameFile(kActionJournal, "rb");
    if (!f) return false;
    const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    return whole && std::memcmp(head, kEmptyMagic, sizeof kEmptyMagic) != 0;
}

int finishInterruptedAction() {
    // A start: nothing of an earlier run is owed but what its journal says.
    owed = stopped = false;
    if (plat::gameFileSize(kActionJournal) < 0) return 0;
    const std::string bytes = readWholeFile(kActionJournal);
    if (bytes.size() >= sizeof kEmptyMagic && std::memcmp(bytes.data(), kEmptyMagic, sizeof kEmptyMagic) == 0)
        return 0;
    OrderedAction action;
    if (!decodeJournal(bytes, action)) {
        setAside();
        return -1;
    }
    const int done = replay(action);
    if (done == -3) setAside();
    return done;
}

namespace testing {
void endBeforeWrite(int n) {
    endBefore = n;
    writesReached = 0;
}
int writesCounted() { return writesReached; }
void resetActions() {
    owed = stopped = grouping = groupFailed = false;
    groupHead.clear();
    groupUndo.clear();
    endBefore = writesReached = 0;
}
}  // namespace testing
