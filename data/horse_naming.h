// Naming a horse: the small window "馬名入力" in which the player accepts,
// edits or replaces a proposed name with a grid of katakana (mouse or
// cursor keys). Foals born at the ranch and horses bought into training are
// named through it.
#pragma once
#include <string>

constexpr int kHorseNameLength = 18;  // nine double-byte characters
constexpr int kNameCharacters = 9;

// The grid: 81 katakana, then the delete and the accept cell; the close box
// stands apart at the window's top left.
constexpr int kNameKana = 81;
constexpr int kNameCellDelete = kNameKana;
constexpr int kNameCellAccept = kNameKana + 1;
constexpr int kNameCells = kNameKana + 2;
constexpr int kNameCellClose = -1;

constexpr int kNamingWidth = 176, kNamingHeight = 208;
constexpr int kNamingX = 232, kNamingY = 96;

// A name the caller will not take (one the player already has): the
// dialog tells so and stays open.
using NameRefusal = bool (*)(const char* name18);

// Opens the dialog on name (18 bytes, blank-padded). Returns true when name
// was replaced by a name the player accepted that is not all blanks; the
// close box, Esc and an empty name leave the proposal as it was. When the
// area under the window cannot be saved, nothing opens and the proposal
// stays. A name that refuse turns down (the result of accepting or of
// keeping the proposal) is told and the dialog goes on.
bool nameHorse(char* name, NameRefusal refuse = nullptr);

// The number of characters of a name: 9 minus its trailing blank units.
int nameCharacters(const char* name18);
// A name made of its parents' names, as offers and foals are named: the first
// sireUnits two-byte units of the sire's name followed by the first damUnits
// of the dam's, blank to 18 bytes. A unit is taken as the name has it, so a
// short name gives its blank units too (at most nine units in all).
std::string nameFromParents(const char* sire18, int sireUnits, const char* dam18, int damUnits);
// Cell k's screen rectangle (the close box for kNameCellClose).
struct NameCellRect {
    int x0, y0, x1, y1;
};
NameCellRect nameCellRect(int cell);
// Cell k's two-byte Shift-JIS text.
const char* nameCellText(int cell);

// True when a horse of the player already has this name: in training, at
// the ranch (foals, mares, own stallions) or in his slots of the racehorse
// register. An all-blank name is nobody's.
bool playerHasHorseNamed(const char* name18);
