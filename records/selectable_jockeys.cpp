/*
 * Serves the fixed list of bookable jockeys in Shift-JIS and finds an entry by its short name. The
 * source table is UTF-8; selectableJockeys converts and pads it on the first call, and
 * findSelectableJockey searches the converted copy, so an index it returns fits the span.
 */
#include "records/selectable_jockeys.h"

#include <vector>

#include "platform/console.h"

namespace {

struct Entry {
    const char* shortName;  // UTF-8
    const char* picture;
    const char* number;
    const char* longName;  // UTF-8
};

// Long names are the register names: family name, a full-width blank and
// the given name. Short names: the family name and the given name's first
// character.
constexpr Entry kEntries[kSelectableJockeys] = {
    {" 専属騎手 ", "SENZOKU.XG4", "0000", "専属騎手"},   {" 早瀬　翔 ", "KISHU01.XG4", "0001", "早瀬　翔"},
    {" 真壁　亮 ", "KISHU02.XG4", "0002", "真壁　亮太"}, {" 月岡　輝 ", "KISHU03.XG4", "0003", "月岡　輝"},
    {" 梶浦　隼 ", "KISHU04.XG4", "0004", "梶浦　隼人"}, {" 葉山　蓮 ", "KISHU05.XG4", "0005", "葉山　蓮"},
    {" 白洲　誠 ", "KISHU06.XG4", "0006", "白洲　誠"},   {" 七瀬　拓 ", "KISHU07.XG4", "0007", "七瀬　拓馬"},
    {" 伊吹　大 ", "KISHU08.XG4", "0008", "伊吹　大和"}, {" 村雨　徹 ", "KISHU09.XG4", "0009", "村雨　徹"},
    {" 槙原　涼 ", "KISHU10.XG4", "0010", "槙原　涼介"}, {" 三雲　崇 ", "KISHU11.XG4", "0011", "三雲　崇"},
    {" 日向　健 ", "KISHU12.XG4", "0012", "日向　健吾"}, {" 水城　草 ", "KISHU13.XG4", "0013", "水城　草太"},
    {" 桑原　昇 ", "KISHU14.XG4", "0014", "桑原　昇"},   {" 星野　豊 ", "KISHU15.XG4", "0015", "星野　豊"},
};

// Widths are bytes after conversion, not characters. A longer name is cut at the byte, so the
// table's names have to fit: a blank, two characters, a full-width blank, one character and a
// blank make exactly 10.
std::string padded(const char* utf8, size_t width) {
    std::string s = plat::utf8ToSjis(utf8);
    if (s.size() > width) s.resize(width);
    s.append(width - s.size(), ' ');
    return s;
}

}  // namespace

std::span<const SelectableJockey> selectableJockeys() {
    static std::vector<SelectableJockey> table;
    if (table.empty()) {
        for (const Entry& e : kEntries)
            table.push_back({padded(e.shortName, kJockeyShortNameBytes), e.picture, e.number,
                             padded(e.longName, kJockeyLongNameBytes)});
    }
    // The span points into the static table, which is not changed once filled, so callers may keep
    // it.
    return table;
}

int findSelectableJockey(std::string_view shortName) {
    std::string key(shortName.substr(0, kJockeyShortNameBytes));
    // The key has at most ten bytes here, so the subtraction cannot go below zero. The match is
    // exact, leading blank included.
    key.append(kJockeyShortNameBytes - key.size(), ' ');
    auto table = selectableJockeys();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].shortName == key) return static_cast<int>(i);
    return -1;
}
