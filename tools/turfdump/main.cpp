// turfdump FILE [N]: prints record N (every record without N) of a data file
// by the fields of its record layout, one "field: value" line per field in
// UTF-8, numbers as stored.
// turfdump --diff A B [N]: prints only the fields that differ, with both values.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "records/data_files.h"
#include "records/offer_families.h"
#include "records/player_files.h"
#include "records/race_files.h"

namespace {

// The save file: Block A by its field table, then the tickets and the ledger.
const FileLayout& saveFileLayout() {
    // The tables are static because layoutFor() hands out a pointer to them and diff() compares
    // layout pointers. They are filled on the first call only; a second filling would list every
    // field twice.
    static std::vector<Field> fields;
    static RecordLayout layout{"SaveFile", static_cast<int>(kSaveFileSize), {}};
    static FileLayout file{kSaveFileName, 0, &layout};
    if (fields.empty()) {
        for (const SaveField& f : kBlockAFields) {
            // The save's field table gives widths but no kinds, so the width decides: 1, 2 and 4
            // bytes are integers, any other width is read as a double.
            FieldKind kind = f.width == 1   ? FieldKind::Byte
                             : f.width == 2 ? FieldKind::Int16
                             : f.width == 4 ? FieldKind::Int32
                                            : FieldKind::Float64;
            fields.push_back({f.name, f.offset, f.width, kind});
        }
        // Both arrays take their element count from the block size: a block of 40 bytes would give
        // 10 four-byte tickets. Their offsets hold only while the blocks follow one another
        // without a gap.
        fields.push_back({"tickets", static_cast<int>(kBlockASize), 4, FieldKind::Int32, nullptr,
                          static_cast<int>(kBlockBSize / 4)});
        fields.push_back({"ledger", static_cast<int>(kBlockASize + kBlockBSize), 8, FieldKind::Float64, nullptr,
                          static_cast<int>(kBlockCSize / 8)});
        layout.fields = fields;
    }
    return file;
}

// The first table that knows the file name wins, and the save file is tried last. Null means that
// no layout fits, which load() reports.
const FileLayout* layoutFor(const std::string& path) {
    for (auto table : {playerFileLayouts(), offerFileLayouts(), dataFileLayouts(), raceFileLayouts()})
        if (const FileLayout* f = findFileLayout(table, path)) return f;
    if (findFileLayout({&saveFileLayout(), 1}, path)) return &saveFileLayout();
    return nullptr;
}

// Appends to bytes, so the caller passes an empty string, as load() does with a fresh Records.
bool readFile(const std::string& path, std::string& bytes) {
    FILE* f = plat::openGameFile(path, "rb");  // names matched without regard to case
    if (!f) return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return true;
}

struct Records {
    const FileLayout* file;
    std::string bytes;
    long count() const {
        // Signed, so that a file shorter than its header gives a negative body and no records.
        // With a header of 50 and records of 300, a file of 1050 bytes has 3 records; the last 100
        // bytes are not counted.
        long body = static_cast<long>(bytes.size()) - file->headerLength;
        return body > 0 ? body / file->layout->length : 0;
    }
    // Does not check k: callers keep it below count().
    const char* record(long k) const { return bytes.data() + file->headerLength + k * file->layout->length; }
};

void put(const std::string& name, const std::string& sjisValue) {
    std::string line = name + ": " + plat::sjisToUtf8(sjisValue) + "\n";
    std::fputs(line.c_str(), stdout);
}

void printRecord(const Records& r, long k, const std::vector<FieldValue>& elements) {
    for (const FieldValue& v : elements) put(v.path, showElement(r.record(k), v));
}

int usage() {
    std::fputs("usage: turfdump FILE [N]\n       turfdump --diff A B [N]\n", stderr);
    return 2;
}

// The whole text must be a number: "12x" leaves end on the x and is refused, and so is "-1".
bool parseIndex(const char* text, long& n) {
    char* end = nullptr;
    n = std::strtol(text, &end, 10);
    return end && *end == '\0' && n >= 0;
}

// The name is looked up before the file is opened, so an unknown name is reported even when no
// such file exists.
bool load(const std::string& path, Records& r) {
    r.file = layoutFor(path);
    if (!r.file) {
        std::fprintf(stderr, "turfdump: %s: no record layout known for this file name\n", path.c_str());
        return false;
    }
    if (!readFile(path, r.bytes)) {
        std::fprintf(stderr, "turfdump: %s: cannot be read\n", path.c_str());
        return false;
    }
    return true;
}

// Returns the exit status: 2 when the file cannot be loaded, 1 when record n does not exist, else
// 0.
int dump(const std::string& path, bool one, long n) {
    Records r;
    if (!load(path, r)) return 2;
    std::vector<FieldValue> elements = layoutElements(*r.file->layout);
    if (one) {
        if (n >= r.count()) {
            std::fprintf(stderr, "turfdump: %s: no record %ld (%ld records)\n", path.c_str(), n, r.count());
            return 1;
        }
        printRecord(r, n, elements);
        return 0;
    }
    if (r.file->headerLength > 0) {
        size_t h = std::min(r.bytes.size(), static_cast<size_t>(r.file->headerLength));
        put("header", r.bytes.substr(0, h));
    }
    for (long k = 0; k < r.count(); ++k) {
        put("record", std::to_string(k));
        printRecord(r, k, elements);
    }
    long body = static_cast<long>(r.bytes.size()) - r.file->headerLength;
    // Bytes after the last whole record are reported by their number, since no record shows them.
    if (body > 0 && body % r.file->layout->length) put("trailing", std::to_string(body % r.file->layout->length));
    return 0;
}

// Returns the exit status: 0 for no difference, 1 for some, 2 when the files cannot be compared.
int diff(const std::string& a, const std::string& b, bool one, long n) {
    Records ra, rb;
    if (!load(a, ra) || !load(b, rb)) return 2;
    // Compares addresses: two files of different names are comparable when their entries point to
    // the same layout.
    if (ra.file->layout != rb.file->layout) {
        std::fprintf(stderr, "turfdump: %s and %s have different record layouts\n", a.c_str(), b.c_str());
        return 2;
    }
    std::vector<FieldValue> elements = layoutElements(*ra.file->layout);
    long first = one ? n : 0;
    long last = one ? n + 1 : std::max(ra.count(), rb.count());
    bool differ = false;
    for (long k = first; k < last; ++k) {
        bool inA = k < ra.count(), inB = k < rb.count();
        if (!inA || !inB) {
            // A record that one file lacks counts as a difference without any field being read.
            // "In neither" arises only for an N past the end of both.
            put("record", std::to_string(k) + (inA ? " only in " + a : inB ? " only in " + b : " in neither"));
            differ = true;
            continue;
        }
        bool shown = false;
        for (const FieldValue& v : elements) {
            // The shown texts are compared, so a difference that showElement() does not show is
            // not reported.
            std::string va = showElement(ra.record(k), v), vb = showElement(rb.record(k), v);
            if (va == vb) continue;
            // The record's heading waits for its first differing field, so equal records print
            // nothing.
            if (!shown && !one) put("record", std::to_string(k));
            shown = differ = true;
            put(v.path, va + " | " + vb);
        }
    }
    return differ ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--diff") == 0) {
        if (argc < 4 || argc > 5) return usage();
        long n = 0;
        if (argc == 5 && !parseIndex(argv[4], n)) return usage();
        return diff(argv[2], argv[3], argc == 5, n);
    }
    if (argc < 2 || argc > 3) return usage();
    long n = 0;
    if (argc == 3 && !parseIndex(argv[2], n)) return usage();
    return dump(argv[1], argc == 3, n);
}
