/*
 * Turns a list of staged file changes into a checksummed journal and carries them out so that an
 * interrupted action can be finished later. The stage functions append to the action's list; the
 * two run functions encode it, store the journal, apply the entries front to back and delete the
 * journal last. finishInterruptedAction decodes a journal left behind and applies its list from
 * the first entry. It has to run before any new action, because both run functions overwrite the
 * one journal file.
 */
#include "data/ordered_action.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/game_state.h"
#include "data/record_file.h"
#include "platform/files.h"

namespace {

// "TFJ1", the count of writes, then each write (kind, name length, name,
// offset, length, bytes), then a check of everything before it.
constexpr char kMagic[4] = {'T', 'F', 'J', '1'};
// A name's length is stored in a single byte, which can hold no more than 255.
constexpr size_t kMaxName = 255;

// Low byte first whatever the machine's own order: 0x0102 is written as 02 01 00 00.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A cursor over bytes it does not own, so the string must outlive it. The position never passes
// the end, which keeps the subtraction in take from wrapping, and a read that does not fit leaves
// the position where it was.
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
        // take has already moved the position past the four bytes, so they are read from behind
        // it.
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

// FNV-1a, 64 bits.
uint64_t check(const char* data, size_t length) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < length; ++i) {
        h ^= static_cast<uint8_t>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

// The removal flag is tested before the other kinds, and a missing file passes without a delete
// call, so a replay gets past it. The sync flag reaches only the in-place branch.
bool doWrite(const OrderedAction::Write& w, bool sync = true) {
    if (w.removal) {
        if (plat::gameFileSize(w.file) < 0 || plat::removeGameFile(w.file)) return true;
        plat::reportWriteFailure(w.file, errno);
        return false;
    }
    if (w.whole) return plat::replaceGameFile(w.file, w.bytes.data(), w.bytes.size());
    return writeFileAt(w.file, static_cast<long>(w.offset), w.bytes.data(), w.bytes.size(), sync);
}

}  // namespace

void stageWholeFile(OrderedAction& action, const std::string& file, std::string bytes) {
    action.writes.push_back({file, true, 0, std::move(bytes)});
}

void stageInPlace(OrderedAction& action, const std::string& file, int64_t offset, std::string bytes) {
    action.writes.push_back({file, false, offset, std::move(bytes)});
}

void stageRemoval(OrderedAction& action, const std::string& file) {
    // Offset and bytes stay empty because decodeJournal refuses a removal that carries either.
    OrderedAction::Write w{file, false, 0, {}};
    w.removal = true;
    action.writes.push_back(std::move(w));
}

// Takes the state as it is at the call; changes made to the game afterwards are not in the staged
// bytes.
void stageSaveFile(OrderedAction& action) {
    std::string bytes(kSaveFileSize, '\0');
    encodeSaveFile(game(), reinterpret_cast<uint8_t*>(bytes.data()));
    // The pending events' bits with the save, in the same action.
    const PendingEventsStep step = pendingEventsStep();
    // The pending events are made from the encoded save, so this has to come before the bytes are
    // moved into the last entry.
    if (step == PendingEventsStep::Write)
        stageWholeFile(action, kPendingEventsFile, pendingEventsBytes(reinterpret_cast<const uint8_t*>(bytes.data())));
    else if (step == PendingEventsStep::Remove) stageRemoval(action, kPendingEventsFile);
    pendingEventsStepTaken(step);
    stageWholeFile(action, kSaveFileName, std::move(bytes));
}

size_t journalSize(const OrderedAction& action) {
    // Must match encodeJournal field for field: 16 fixed bytes for magic, count and check, then 14
    // per write plus name and data. One write of 10 bytes to a file with a five-letter name gives
    // 16 + 14 + 5 + 10 = 45.
    size_t size = sizeof kMagic + 4 + 8;
    for (const auto& w : action.writes) size += 2 + std::min(w.file.size(), kMaxName) + 8 + 4 + w.bytes.size();
    return size;
}

std::string encodeJournal(const OrderedAction& action) {
    std::string out(kMagic, sizeof kMagic);
    putU32(out, static_cast<uint32_t>(action.writes.size()));
    for (const auto& w : action.writes) {
        out += static_cast<char>(w.removal ? 'D' : (w.whole ? 'W' : 'P'));
        out += static_cast<char>(w.file.size() > kMaxName ? kMaxName : w.file.size());
        out.append(w.file, 0, kMaxName);
        putU64(out, static_cast<uint64_t>(w.offset));
        putU32(out, static_cast<uint32_t>(w.bytes.size()));
        out += w.bytes;
    }
    putU64(out, check(out.data(), out.size()));
    return out;
}

// Entries are added as they are read, so after a false result the action may hold part of the list
// and must not be run.
bool decodeJournal(const std::string& bytes, OrderedAction& action) {
    action.writes.clear();
    // The 16-byte minimum also keeps the subtraction of 8 below from wrapping.
    if (bytes.size() < sizeof kMagic + 4 + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    const size_t body = bytes.size() - 8;
    Reader tail{bytes, body};
    uint64_t stored = 0;
    // The check is compared before any field is parsed, so a journal cut short in writing is
    // turned down here.
    if (!tail.u64(stored) || stored != check(bytes.data(), body)) return false;
    const std::string content = bytes.substr(0, body);
    Reader r{content, sizeof kMagic};
    uint32_t count = 0;
    if (!r.u32(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        OrderedAction::Write w;
        if (!r.take(2)) return false;
        char kind = content[r.at - 2];
        size_t nameLength = static_cast<uint8_t>(content[r.at - 1]);
        if ((kind != 'W' && kind != 'P' && kind != 'D') || nameLength == 0 || !r.take(nameLength)) return false;
        w.whole = kind == 'W';
        w.removal = kind == 'D';
        w.file = content.substr(r.at - nameLength, nameLength);
        // The game journals only files of its own directory: a name that
        // leads elsewhere is no journal of the game's.
        if (w.file.find_first_of("/\\") != std::string::npos || w.file == "." || w.file == "..") return false;
        uint64_t offset = 0;
        uint32_t length = 0;
        if (!r.u64(offset) || !r.u32(length) || !r.take(length)) return false;
        // doWrite casts the offset to long, which has only 32 bits on some platforms. A negative
        // offset, stored as a huge unsigned number, is refused here too.
        if (offset > static_cast<uint64_t>(INT32_MAX)) return false;
        w.offset = static_cast<int64_t>(offset);
        w.bytes = content.substr(r.at - length, length);
        if (w.removal && (length != 0 || offset != 0)) return false;
        action.writes.push_back(std::move(w));
    }
    // Bytes left over after the counted writes also make the journal invalid.
    return r.at == content.size();
}

bool runOrderedAction(const OrderedAction& action) {
    const std::string journal = encodeJournal(action);
    // Without a stored journal no staged write is begun, so a false from here leaves the target
    // files untouched.
    if (!plat::replaceGameFile(kActionJournal, journal.data(), journal.size())) return false;
    plat::syncGameDirectory(kActionJournal);
    for (const auto& w : action.writes)
        if (!doWrite(w)) return false;
    // Every write is on the disk before the journal that would redo it goes.
    plat::syncGameDirectory(kActionJournal);
    plat::removeGameFile(kActionJournal);
    return true;
}

bool runUnsyncedAction(const OrderedAction& action) {
    const std::string journal = encodeJournal(action);
    FILE* f = plat::openGameFile(kActionJournal, "wb");
    bool written = f && std::fwrite(journal.data(), 1, journal.size(), f) == journal.size();
    // fwrite may only have filled a buffer, so a full disk can first show itself at the close.
    if (f && std::fclose(f) != 0) written = false;
    // A journal that does not fit (a full disk) does not keep the records
    // from their places: they are written all the same, only without the
    // means to finish them after a kill.
    if (!written) plat::removeGameFile(kActionJournal);
    const auto& writes = action.writes;
    for (size_t i = 0; i < writes.size();) {
        if (writes[i].whole || writes[i].removal) {
            if (!doWrite(writes[i++], false)) return false;
            continue;
        }
        // A run of records of one file: the file opened once for them all.
        const std::string& name = writes[i].file;
        // The entry at i is an in-place write here, so the run holds at least one. Only neighbours
        // are joined, which keeps the staged order: A, A, B, A opens A, then B, then A again.
        size_t end = i;
        while (end < writes.size() && !writes[end].whole && !writes[end].removal && writes[end].file == name) ++end;
        FILE* file = openFileForUpdate(name);
        // Zero means success below, so a failure that left errno unset is given EIO.
        int error = file ? 0 : (errno ? errno : EIO);
        for (; i < end && error == 0; ++i) {
            errno = 0;
            if (!writeBytesAt(file, static_cast<long>(writes[i].offset), writes[i].bytes.data(),
                              writes[i].bytes.size()))
                error = errno ? errno : EIO;
        }
        // The file is closed after an error too, but the first error is the one reported.
        if (file && std::fclose(file) != 0 && error == 0) error = errno ? errno : EIO;
        if (error != 0) {
            plat::reportWriteFailure(name, error);
            return false;
        }
        i = end;
    }
    if (written) plat::removeGameFile(kActionJournal);
    return true;
}

int finishInterruptedAction() {
    if (plat::gameFileSize(kActionJournal) < 0) return 0;
    const std::string bytes = readWholeFile(kActionJournal);
    OrderedAction action;
    if (!decodeJournal(bytes, action)) {
        // The older file goes first, since rename does not replace an existing target on every
        // platform.
        plat::removeGameFile("ACTION.BAD");
        std::rename(plat::hostPath(kActionJournal).c_str(), plat::hostPath("ACTION.BAD").c_str());
        return -1;
    }
    // All writes are repeated, done before or not, and with syncs even when the journal came from
    // runUnsyncedAction.
    for (const auto& w : action.writes)
        if (!doWrite(w)) return -2;
    plat::syncGameDirectory(kActionJournal);
    plat::removeGameFile(kActionJournal);
    return 1;
}
