/*
 * Holds the single game state and moves its saved part to and from a fixed image of three
 * consecutive blocks. A save passes the gate, is encoded, and goes to the installed writer or to a
 * whole-file replacement that first settles the side file of owed event bits. The start-up check
 * decodes the file into a scratch state, leaving the live one alone. The ledger, event and ticket
 * helpers change the live state in memory only and leave saving to their callers, while taking a
 * horse serial saves at once.
 */
#include "core/game_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

GameState& game() {
    // Constructed on the first call, so code running during static initialisation can already use
    // it.
    static GameState state;
    return state;
}

// The offsets are positions in the file, not in the struct. The lambda captures nothing, which
// lets it convert to the plain function pointer in SaveField.
#define TURF_SAVE_FIELD(name, offset, width)                                 \
    {                                                                        \
#name, offset, width, [](GameState & g) -> void* { return &g.name; } \
    }
const SaveField kBlockAFields[12] = {
    TURF_SAVE_FIELD(musicFlag, 0, 1), TURF_SAVE_FIELD(paletteMode, 1, 1), TURF_SAVE_FIELD(waitCount, 2, 2),
    TURF_SAVE_FIELD(year, 4, 2),      TURF_SAVE_FIELD(month, 6, 2),       TURF_SAVE_FIELD(day, 8, 2),
    TURF_SAVE_FIELD(weekday, 10, 2),  TURF_SAVE_FIELD(hour, 12, 2),       TURF_SAVE_FIELD(minute, 14, 2),
    TURF_SAVE_FIELD(reserved, 16, 2), TURF_SAVE_FIELD(money, 18, 8),      TURF_SAVE_FIELD(nextHorseSerial, 26, 4),
};
#undef TURF_SAVE_FIELD

namespace {

// The file is little-endian, as the host is: fields are copied byte for byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "save file bytes assume a little-endian host");
// Copying bytes avoids alignment trouble: money, an 8-byte double, sits at offset 18 in the file.
void put(uint8_t* out, const void* value, size_t width) { std::memcpy(out, value, width); }
void get(const uint8_t* in, void* value, size_t width) { std::memcpy(value, in, width); }

}  // namespace

void encodeBlockA(const GameState& g, uint8_t out[kBlockASize]) {
    // The table's accessors need a mutable reference; the state is only read here.
    auto& state = const_cast<GameState&>(g);
    for (const auto& f : kBlockAFields) put(out + f.offset, f.field(state), f.width);
}

void decodeBlockA(GameState& g, const uint8_t in[kBlockASize]) {
    for (const auto& f : kBlockAFields) get(in + f.offset, f.field(g), f.width);
}

void encodeBlockB(const GameState& g, uint8_t out[kBlockBSize]) {
    // 4 courses x 2 pages x 121 cells x 4 bytes = 3872; changing a dimension changes the file
    // format.
    static_assert(sizeof g.tickets == kBlockBSize);
    put(out, g.tickets, kBlockBSize);
}
void decodeBlockB(GameState& g, const uint8_t in[kBlockBSize]) { get(in, g.tickets, kBlockBSize); }

void encodeBlockC(const GameState& g, uint8_t out[kBlockCSize]) {
    static_assert(sizeof g.ledger == kBlockCSize);
    put(out, g.ledger, kBlockCSize);
}
void decodeBlockC(GameState& g, const uint8_t in[kBlockCSize]) { get(in, g.ledger, kBlockCSize); }

SaveProblem checkBlockA(const GameState& g) {
    // The month is checked first because it indexes kDays below.
    if (g.month < 1 || g.month > 12 || g.year < 0 || g.year > 99 || g.weekday < 0 || g.weekday > 6)
        return SaveProblem::BadDate;
    // February has 28 days in every year, so a 29th is refused as BadDate.
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (g.day < 1 || g.day > kDays[g.month - 1]) return SaveProblem::BadDate;
    if (g.hour < 0 || g.hour > 23 || g.minute < 0 || g.minute > 59) return SaveProblem::BadClock;
    if (!std::isfinite(g.money)) return SaveProblem::BadMoney;
    if (g.nextHorseSerial < kFirstHorseSerial || g.nextHorseSerial > kLastHorseSerial) return SaveProblem::BadSerial;
    return SaveProblem::None;
}

SaveProblem checkBlocksBC(const GameState& g) {
    const int32_t* cell = &g.tickets[0][0][0];
    // Walks the three dimensions as one run of 968 cells.
    for (size_t i = 0; i < sizeof g.tickets / sizeof *cell; ++i)
        if (cell[i] < 0 || cell[i] > kMaxTicketUnits) return SaveProblem::BadTickets;
    const double* amount = &g.ledger[0][0];
    for (size_t i = 0; i < sizeof g.ledger / sizeof *amount; ++i)
        if (!std::isfinite(amount[i])) return SaveProblem::BadLedger;
    return SaveProblem::None;
}

SaveProblem checkSaveFile() {
    FILE* file = plat::openGameFile(kSaveFileName, "rb");
    if (!file) return SaveProblem::Missing;
    // As the load takes it: every block as far as the file holds it, the
    // bytes it does not hold zero.
    uint8_t bytes[kSaveFileSize] = {};
    size_t got = std::fread(bytes, 1, kSaveFileSize, file);
    std::fclose(file);
    // A file of exactly 30 bytes passes: its tickets and ledger decode as zeros, which are valid.
    if (got < kBlockASize) return SaveProblem::TooShort;
    GameState g;
    decodeBlockA(g, bytes);
    decodeBlockB(g, bytes + kBlockASize);
    decodeBlockC(g, bytes + kBlockASize + kBlockBSize);
    if (SaveProblem problem = checkBlockA(g); problem != SaveProblem::None) return problem;
    return checkBlocksBC(g);
}

bool loadSaveFile() {
    GameState& g = game();
    FILE* file = plat::openGameFile(kSaveFileName, "rb");
    if (!file) return false;  // the zero state stands

    // Block A is taken as far as it was read; the rest of it stays zero.
    uint8_t a[kBlockASize] = {};
    encodeBlockA(g, a);
    size_t gotA = std::fread(a, 1, kBlockASize, file);
    (void)gotA;
    decodeBlockA(g, a);

    // A partly read block is used as read: its unread bytes keep their
    // previous (zero) values.
    uint8_t b[kBlockBSize];
    encodeBlockB(g, b);
    size_t gotB = std::fread(b, 1, kBlockBSize, file);
    // One byte of Block B is enough to count as restored. A file holding Block A alone still sets
    // the date, clock and money, yet the function returns false.
    bool ticketsRestored = gotB >= 1;
    if (ticketsRestored) decodeBlockB(g, b);
    else std::memset(g.tickets, 0, sizeof g.tickets);

    uint8_t c[kBlockCSize];
    encodeBlockC(g, c);
    // Block C follows only a complete Block B. A 1000-byte file gives 30 bytes to A and 970 to B,
    // so C is not read and the ledger restarts with the loaded money as opening cash.
    size_t gotC = gotB == kBlockBSize ? std::fread(c, 1, kBlockCSize, file) : 0;
    if (gotC >= 1) {
        decodeBlockC(g, c);
    } else {
        std::memset(g.ledger, 0, sizeof g.ledger);
        g.ledger[kLedgerOpeningCash][kIncome] = g.money;
    }
    std::fclose(file);
    return ticketsRestored;
}

void encodeSaveFile(const GameState& g, uint8_t out[kSaveFileSize]) {
    // Zero is a valid player speed, so the test is for non-negative. The copy leaves the running
    // clock's own waitCount at 0.
    if (g.playerWaitCount >= 0) {
        // In a fast-forward the clock runs at 0; the player's speed is saved.
        GameState kept = g;
        kept.waitCount = g.playerWaitCount;
        encodeBlockA(kept, out);
    } else {
        encodeBlockA(g, out);
    }
    encodeBlockB(g, out + kBlockASize);
    encodeBlockC(g, out + kBlockASize + kBlockBSize);
}

namespace {
constexpr char kPendingMagic[4] = {'T', 'F', 'P', '1'};
// Remembers whether the side file exists, so choosing a step needs no disk access.
// savedPendingEvents sets it from the disk and pendingEventsStepTaken keeps it current.
bool pendingFileOnDisk = false;

// A missing file and an empty one both give an empty string.
std::string readGameFile(const char* name) {
    std::string bytes;
    FILE* f = plat::openGameFile(name, "rb");
    if (!f) return bytes;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, got);
    std::fclose(f);
    return bytes;
}
}  // namespace

PendingEventsStep pendingEventsStep() {
    // Held bits count as owed too, so the side file is not removed until both sets are empty.
    if ((game().pendingEvents | game().heldEvents) != 0) return PendingEventsStep::Write;
    return pendingFileOnDisk ? PendingEventsStep::Remove : PendingEventsStep::Nothing;
}

std::string pendingEventsBytes(const uint8_t save[kSaveFileSize]) {
    std::string out(kPendingMagic, sizeof kPendingMagic);
    out += static_cast<char>(game().pendingEvents | game().heldEvents);
    out.append(reinterpret_cast<const char*>(save), kSaveFileSize);
    return out;
}

void pendingEventsStepTaken(PendingEventsStep step) {
    if (step != PendingEventsStep::Nothing) pendingFileOnDisk = step == PendingEventsStep::Write;
}

// The side file must be 4 + 1 + 4118 = 4123 bytes and its tail must equal the save on disk,
// otherwise no bits are taken. The on-disk flag stays true even then, so a later save with nothing
// owed removes the stale file.
uint8_t savedPendingEvents() {
    pendingFileOnDisk = plat::gameFileSize(kPendingEventsFile) >= 0;
    if (!pendingFileOnDisk) return 0;
    const std::string kept = readGameFile(kPendingEventsFile), save = readGameFile(kSaveFileName);
    if (kept.size() != sizeof kPendingMagic + 1 + kSaveFileSize ||
        std::memcmp(kept.data(), kPendingMagic, sizeof kPendingMagic) != 0 ||
        kept.compare(sizeof kPendingMagic + 1, std::string::npos, save) != 0)
        return 0;
    // The mask is 0x23: a stored 0x2C comes back as 0x20, the monthly fees alone.
    return static_cast<uint8_t>(kept[sizeof kPendingMagic]) & kDayChangeEvents;
}

// Each set bit must fit the date by itself. Monthly fees pass on day 7 and fail on day 8; adding
// the new year bit on 3 February fails because the month is not 1.
SaveProblem checkPendingEvents(uint8_t bits, const GameState& saved) {
    const bool firstWeek = saved.day >= 1 && saved.day <= 7;
    if ((bits & (1u << kEventRaceProgramme)) && saved.weekday != 0 && saved.weekday != 6)
        return SaveProblem::BadPendingEvents;
    if ((bits & (1u << kEventNewYear)) && !(saved.month == 1 && firstWeek)) return SaveProblem::BadPendingEvents;
    if ((bits & (1u << kEventMonthlyFees)) && !firstWeek) return SaveProblem::BadPendingEvents;
    return SaveProblem::None;
}

namespace {
SaveGate (*saveGate)() = nullptr;
bool (*saveWriter)(const uint8_t save[kSaveFileSize]) = nullptr;
}  // namespace

void setSaveGate(SaveGate (*gate)()) { saveGate = gate; }
void setSaveWriter(bool (*writer)(const uint8_t save[kSaveFileSize])) { saveWriter = writer; }

bool writeSaveFile() {
    // Asked before anything is encoded; with no gate set, the write goes ahead.
    if (saveGate) {
        const SaveGate gate = saveGate();
        if (gate == SaveGate::Skip) return true;
        if (gate == SaveGate::Refuse) return false;
    }
    uint8_t bytes[kSaveFileSize];
    encodeSaveFile(game(), bytes);
    if (saveWriter) return saveWriter(bytes);
    return replaceSaveFile(bytes);
}

bool replaceSaveFile(const uint8_t bytes[kSaveFileSize]) {
    // The pending bits first: a save that names the new day never stands on
    // the disk without the work that day still owes.
    const PendingEventsStep step = pendingEventsStep();
    // The side file embeds the new save's bytes. If the save is then not replaced and the old one
    // differs, savedPendingEvents finds no match and returns 0.
    if (step == PendingEventsStep::Write) {
        const std::string kept = pendingEventsBytes(bytes);
        if (!plat::replaceGameFile(kPendingEventsFile, kept.data(), kept.size())) return false;
    } else if (step == PendingEventsStep::Remove) {
        plat::removeGameFile(kPendingEventsFile);
    }
    // Recorded before the save is replaced, since the side file has already changed even if that
    // replacement fails.
    pendingEventsStepTaken(step);
    // The directory's sync also keeps every file replaced before the save
    // (the day's cards, an action's records): the save never names a state
    // whose files a power cut could take back.
    if (!plat::replaceGameFile(kSaveFileName, bytes, kSaveFileSize)) return false;
    plat::syncGameDirectory(kSaveFileName);
    return true;
}

bool commitGameState() { return writeSaveFile(); }

// Takes money as it stands at the call, so amounts belonging to the old day must be settled first.
void resetDailyLedger() {
    GameState& g = game();
    std::memset(g.ledger, 0, sizeof g.ledger);
    g.ledger[kLedgerOpeningCash][kIncome] = g.money;
}

// Adds to one ledger cell only. Money, the balance column and the total row are left alone, and
// the row is not range-checked, so it must be 0 to 8.
void addIncome(int row, double amount) { game().ledger[row][kIncome] += amount; }
void addExpense(int row, double amount) { game().ledger[row][kExpense] += amount; }

int32_t takeHorseSerial() {
    // Saved before the horse is written anywhere: a crash in between leaves
    // a serial unused, never one used twice.
    int32_t serial = game().nextHorseSerial++;
    commitGameState();
    return serial;
}

// Requesting a bit twice is the same as once; bits 0 to 7 fill the byte.
void requestEvent(int bit) { game().pendingEvents |= static_cast<uint8_t>(1u << bit); }
void holdEvent(int bit) { game().heldEvents |= static_cast<uint8_t>(1u << bit); }
void releaseHeldEvents() {
    // Merged with OR, so bits already pending survive and the set of owed work stays the same.
    game().pendingEvents |= game().heldEvents;
    game().heldEvents = 0;
}
// Held bits do not count here until they are released.
bool eventPending(int bit) { return game().pendingEvents & (1u << bit); }
// A held bit of the same number stays owed.
void clearEvent(int bit) { game().pendingEvents &= static_cast<uint8_t>(~(1u << bit)); }

bool ticketsHeld() {
    const auto& t = game().tickets;
    const int32_t* cell = &t[0][0][0];
    for (size_t i = 0; i < sizeof t / sizeof *cell; ++i)
        if (cell[i] != 0) return true;
    return false;
}

void emptyTickets() { std::memset(game().tickets, 0, sizeof game().tickets); }
