// Runs the real turfhold headless in a temporary game directory made from
// build/dataset, with a script, a seed and a trace, for end-to-end tests.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/game_state.h"

namespace e2e {

struct Run {
    int status = -1;       // exit status, or -1 when killed by a signal or timed out
    std::string out, err;  // standard output and error, as written
    std::string trace;     // the trace file's contents
};

class GameDir {
public:
    GameDir();  // a fresh copy of build/dataset
    ~GameDir();
    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    // Runs turfhold with a script (one command per line). env adds or
    // overrides variables; a value of nullptr-like "<unset>" removes one.
    Run run(const std::string& script, const std::vector<std::string>& args = {},
            const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 60) const;
    // The same, but the game is killed (SIGKILL, no shutdown of its own) as
    // soon as killWhen, asked every few milliseconds, says so.
    Run runKilledWhen(const std::string& script, const std::function<bool()>& killWhen) const;

    std::vector<unsigned char> read(const std::string& name) const;

private:
    Run runScript(const std::string& script, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, int timeoutSeconds,
                  const std::function<bool()>& killWhen) const;
    std::filesystem::path dir_;
};

// Block A of the game directory's save file (zeros when it is short).
GameState savedGame(const GameDir& dir);
// Rewrites Block A of the save file after change has had its way with it.
void changeSavedGame(const GameDir& dir, const std::function<void(GameState&)>& change);

// From the home menu: sleep to the next race morning, up to the post time
// of its first race being shown.
inline constexpr const char* kSleepToRaceMorning =
    "idle 5\n"
    "key Down\nkey Down\nkey Enter\n"
    "until よろしいですか\n"
    "key Enter\n"
    "until 発走10:30\n";

// A new game slept to its first Saturday: the day's cards made, the game
// saved at 10:00.
void raceMorning(const GameDir& dir);
// The whole saved game: Block A, the tickets and the ledger (zeros when the
// file is short).
GameState savedWhole(const GameDir& dir);

// The texts a trace says were drawn ("text X Y FG BG TEXT" lines), TEXT as
// written (UTF-8, user-defined characters as \uXXXX).
struct DrawnText {
    int x = 0, y = 0;
    std::string text;
};
std::vector<DrawnText> drawnTexts(const std::string& trace);
// The width in screen cells (8 pixels) of a drawn text: one for a blank or a
// half-width character, two for a full-width or user-defined one.
int cellWidth(const std::string& text);
// Each of the words was drawn as the label of one column of buttons, at the
// x of the first (give or take the pixel of a raised text): all as wide,
// every label's words centred in it (as many blanks before as after).
void expectCentredLabels(const std::string& trace, const std::vector<std::string>& words);

// A filly of four that has never run (serial 7000001, born '92), appended
// to the register in the player's first slot, and the save's serial counter
// past hers, as her purchase would leave it. nameSjis: her name, Shift-JIS.
void plantPlayersFilly(const GameDir& dir, const std::string& nameSjis);

// Runs any program in a directory, standard input from a text.
Run runProgram(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
               const std::map<std::string, std::string>& env, const std::string& input = "", int timeoutSeconds = 60,
               int signalAfterMs = -1, const std::function<bool()>& killWhen = {});

}  // namespace e2e
