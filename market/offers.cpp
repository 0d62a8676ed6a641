// The day's offers: drawn from the stallion and mare registers, written as
// offer files in the layouts of the player's files they are bought into.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "data/horse_naming.h"
#include "data/ordered_action.h"
#include "data/pedigree.h"
#include "data/player_file_edits.h"
#include "data/player_files.h"
#include "data/race_codes.h"
#include "data/record_file.h"
#include "market/market.h"
#include "platform/sj_literal.h"

namespace {

namespace sr = stud_record;

// A share offer carries the stallion's aptitude as his card holds it: nine
// bytes from the column's third byte, up to the column's boundary, which
// is written after it.
constexpr Field kShareAptitude{"aptitude", 38, 9, FieldKind::Text};

constexpr int kNameUnits = 9;
constexpr int kTakenUnits = 5;

const char kGelding[] = {static_cast<char>(kGlyphGelding >> 8), static_cast<char>(kGlyphGelding & 0xFF), 0};

int cardCount(const std::string& cards) { return static_cast<int>(cards.size() / kStudRecordSize); }
const char* card(const std::string& cards, int k) { return cards.data() + static_cast<size_t>(k) * kStudRecordSize; }

// The 18-byte names of a player's file's records.
std::set<std::string> namesIn(const PlayerFile& file) {
    std::set<std::string> names;
    std::string bytes;
    if (!readPlayerFile(file, bytes)) return names;
    const size_t length = file.layout->length;
    for (size_t at = file.headerLength; at + length <= bytes.size(); at += length)
        names.insert(bytes.substr(at, kPedigreeNameBytes));
    return names;
}

// Characters of a name: two-byte units up to the first that is two blanks
// or the full-width blank.
int nameUnits(const char* name18) {
    static const std::string wideBlank = "　"_sj;
    int n = 0;
    while (n < kNameUnits) {
        const std::string_view unit(name18 + 2 * n, 2);
        if (unit == "  " || unit == wideBlank) break;
        ++n;
    }
    return n;
}

struct Registers {
    std::string sires, mares;
    std::set<std::string> ownStallions, ownMares;
};

// The parents of a horse offer: a sire not one of the player's stallions, a
// dam not one of his mares (unless the register holds no other).
struct Parents {
    int sire, dam;
};
Parents drawParents(const Registers& r) {
    const int sire = drawCandidate(
        r.sires, [&](const char* c) { return r.ownStallions.count(std::string(c, kPedigreeNameBytes)) > 0; });
    const int dam =
        drawCandidate(r.mares, [&](const char* c) { return r.ownMares.count(std::string(c, kPedigreeNameBytes)) > 0; });
    return {sire, dam};
}

std::string indexLine(std::string_view name, long sire, long dam) {
    std::string line(kIndexLineSize, ' ');
    markRecord(line.data(), index_line::layout, false);
    setText(line.data(), index_line::name, name);
    setNumber(line.data(), index_line::sire, sire);
    setNumber(line.data(), index_line::dam, dam);
    return line;
}

struct OfferFiles {
    std::string records, index;
};

// Six horse offers ("TIHOBA", "KOUMA", "TABA"): sex, age, parents, name
// and a price from the parents' values.
OfferFiles horseOffers(const Registers& r, const PlayerFile& file, bool foals, bool lounge) {
    static const std::string colt = "牡"_sj, filly = "牝"_sj;
    static const std::string ages[3] = {"３歳"_sj, "４歳"_sj, "５歳"_sj};
    OfferFiles out;
    for (int i = 0; i < kOffersPerList; ++i) {
        namespace fl = foal_line;
        char line[fl::layout.length];
        std::fill(line, line + sizeof line, ' ');
        markRecord(line, fl::layout, false);
        const int sex = randomRange(0, foals ? 1 : 2);
        setText(line, fl::sex, sex == 0 ? colt : sex == 1 ? filly : std::string(kGelding));
        setText(line, fl::age, foals ? ages[0] : ages[randomRange(0, 2)]);
        const Parents p = drawParents(r);
        const char* sire = card(r.sires, p.sire);
        const char* dam = card(r.mares, p.dam);
        setText(line, fl::sire, fieldBytes(sire, sr::name));
        setText(line, fl::dam, fieldBytes(dam, sr::name));
        const std::string name = offerName(sire, dam);
        setText(line, fl::name, name);
        long price = (fieldNumber(sire, sr::price) + fieldNumber(dam, sr::price)) / 2;
        if (lounge) price = price * randomRange(7, 11) / 10;
        // Five digits stand in the record: a price that needs six would
        // overwrite the line's end mark and be read as a tenth.
        setNumber(line, fl::price, std::min(price, kHighestPrice));
        out.records = bytesAfterAppend(file, out.records, line);
        out.index += indexLine(name, p.sire, p.dam);
    }
    return out;
}

// Six stallion shares or broodmares, none offered twice unless the register
// runs out of others.
OfferFiles studOffers(const Registers& r, const PlayerFile& file, bool shares) {
    const std::string& cards = shares ? r.sires : r.mares;
    const std::set<std::string>& own = shares ? r.ownStallions : r.ownMares;
    std::set<int> offered;
    const GameState& g = game();
    OfferFiles out;
    for (int i = 0; i < kOffersPerList; ++i) {
        const int k = drawCandidate(cards, [&](const char* c) {
            return own.count(std::string(c, kPedigreeNameBytes)) > 0 ||
                   offered.count(static_cast<int>((c - cards.data()) / kStudRecordSize)) > 0;
        });
        offered.insert(k);
        const char* c = card(cards, k);
        namespace sl = stud_line;
        char line[sl::layout.length];
        std::fill(line, line + sizeof line, ' ');
        markRecord(line, sl::layout, false);
        setText(line, sl::name, fieldBytes(c, sr::name));
        setText(line, sl::coat, fieldBytes(c, sr::coat));
        const int born = static_cast<int>(fieldNumber(c, sr::birthYear) % 100);
        const int year = g.year < born ? g.year + 100 : g.year;
        setNumber(line, sl::age, year - born + 1);
        setText(line, sl::ageUnit, "歳"_sj);
        setText(line, sl::wins, fieldBytes(c, sr::wins));
        if (shares) setText(line, kShareAptitude, fieldBytes(c, sr::aptitude));
        else setText(line, sl::column, fieldBytes(c, sr::offspring));
        const long value = fieldNumber(c, sr::price);
        setNumber(line, sl::price, shares ? value / 5 : value);
        // The boundaries last: the aptitude reaches the column's boundary.
        out.records = bytesAfterAppend(file, out.records, line);
        out.index += shares ? indexLine("", k, kNoParent) : indexLine("", kNoParent, k);
    }
    return out;
}

void stageOffers(OrderedAction& action, const OfferFamily& f, const OfferFiles& files) {
    if (files.records.empty()) {
        stageRemoval(action, f.offers->name);
        stageRemoval(action, f.offerIndex->name);
        return;
    }
    stageWholeFile(action, f.offers->name, files.records);
    stageWholeFile(action, f.offerIndex->name, files.index);
}

Registers readRegisters() {
    Registers r;
    r.sires = readWholeFile(kSireFile);
    r.mares = readWholeFile(kMareFile);
    r.sires.resize(static_cast<size_t>(cardCount(r.sires)) * kStudRecordSize);
    r.mares.resize(static_cast<size_t>(cardCount(r.mares)) * kStudRecordSize);
    r.ownStallions = namesIn(kStallions);
    r.ownMares = namesIn(kMares);
    return r;
}

}  // namespace

int drawCandidate(const std::string& cards, const std::function<bool(const char* card)>& rejected) {
    int lo = 0, hi = cardCount(cards) - 1;
    if (hi < 0) return -1;
    int k;
    do {
        k = randomRange(lo, hi);
        if (k == lo) ++lo;
        if (k == hi) --hi;
    } while (rejected(card(cards, k)) && lo <= hi);
    return k;
}

std::string offerName(const char* sire18, const char* dam18) {
    const int sireUnits = nameUnits(sire18), damUnits = nameUnits(dam18);
    const int a = std::min(randomRange(3, std::max(3, sireUnits)), kTakenUnits);
    const int c = std::min(randomRange(3, std::max(3, damUnits)), kTakenUnits);
    const int length = std::min(a + c, kNameUnits);
    return nameFromParents(sire18, a, dam18, length - a);
}

void drawMarketOffers() {
    const Registers r = readRegisters();
    const bool horses = !r.sires.empty() && !r.mares.empty();
    OrderedAction action;
    for (const char* family : {"TIHOBA", "TANEUMA", "HADAUMA", "KOUMA"}) {
        const OfferFamily& f = *findOfferFamily(family);
        OfferFiles files;
        if (f.target == OfferTarget::Training) {
            if (horses) files = horseOffers(r, *f.offers, f.offers == &kOfferYoungHorses, false);
        } else {
            const bool shares = f.target == OfferTarget::Shares;
            if (!(shares ? r.sires : r.mares).empty()) files = studOffers(r, *f.offers, shares);
        }
        stageOffers(action, f, files);
    }
    runOrderedAction(action);
}

void drawLoungeOffers() {
    const Registers r = readRegisters();
    const OfferFamily& f = *findOfferFamily("TABA");
    OfferFiles files;
    if (!r.sires.empty() && !r.mares.empty()) files = horseOffers(r, *f.offers, false, true);
    OrderedAction action;
    stageOffers(action, f, files);
    runOrderedAction(action);
}

void restockMarket() {
    if (!game().dayChanged) return;
    drawMarketOffers();
    game().dayChanged = 0;
}

void restockLounge() {
    if (!game().dayChangedForLounge) return;
    drawLoungeOffers();
    game().dayChangedForLounge = 0;
}
