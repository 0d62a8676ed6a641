// uninstall: removes the game from the directory it is run in. It shows the
// directory, asks once, deletes every ordinary file there, steps up one
// directory and removes the directory if it is empty by then. It knows
// nothing of the game's files: whatever ordinary files the directory holds
// go, unless a game holds the directory's lock now (then nothing is asked
// or deleted). Subdirectories, hidden files (names beginning with a dot),
// links and read-only files stay, and so does the directory that still
// holds them.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/game_lock.h"
#include "platform/sj_literal.h"

namespace {

constexpr char kEsc = '\x1b';

// Names in the file system's own character set go to the terminal as they are.
void writeRaw(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// "y", "Y" or the half-width kana on the Y key (0xDD in Shift-JIS; typed on
// a UTF-8 terminal it arrives in that form).
bool answeredYes(const std::string& line) {
    if (line.empty()) return false;
    unsigned char first = static_cast<unsigned char>(line[0]);
    if (first == 'y' || first == 'Y' || first == 0xDD) return true;
    std::string sjis = plat::utf8ToSjis(line);
    return !sjis.empty() && static_cast<unsigned char>(sjis[0]) == 0xDD;
}

// One line of standard input, without its line end; empty at end of input.
// Only its start matters, so a very long line is not kept whole.
std::string readLine() {
    std::string line;
    for (int c; (c = std::fgetc(stdin)) != EOF && c != '\n';)
        if (line.size() < 256) line += static_cast<char>(c);
    return line;
}

// The ordinary files of the current directory, in directory order: no
// directories, no hidden files, no links or devices.
std::vector<std::string> ordinaryFiles() {
    std::vector<std::string> names;
    DIR* dir = ::opendir(".");
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        struct stat info;
        if (::lstat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// A read-only file stays, as its attribute protects it; the result of the
// deletion is not looked at.
void deleteFile(const std::string& name) {
    struct stat info;
    if (::lstat(name.c_str(), &info) != 0 || (info.st_mode & S_IWUSR) == 0) return;
    ::unlink(name.c_str());
}

// The name left-aligned in a column of 16, counted in Shift-JIS bytes (the
// terminal's columns), as "%-16s" would.
void printName(const std::string& name) {
    size_t width = plat::utf8ToSjis(name).size();
    writeRaw(name + std::string(width < 16 ? 16 - width : 0, ' '));
}

}  // namespace

int main() {
    std::vector<char> buffer(PATH_MAX + 1);
    if (!::getcwd(buffer.data(), buffer.size())) {
        // Without the directory's name nothing is shown, so nothing is deleted.
        std::string text = std::string("uninstall: ") + std::strerror(errno) + "\n";
        writeRaw(text);
        return 1;
    }
    const std::string current = buffer.data();

    // A game playing in the directory keeps it: nothing is asked or deleted.
    auto refuseInUse = [&] {
        plat::consoleWrite(stdout, "ゲームのディレクトリ "_sj);
        writeRaw(current);
        plat::consoleWrite(stdout, " は起動している turfhold が使っています。終えてから実行してください。\n"_sj);
        return 1;
    };
    if (plat::gameDirectoryInUse()) return refuseInUse();

    plat::consoleWrite(stdout, "\n\nｶﾚﾝﾄ･ﾃﾞｨﾚｸﾄﾘ(削除対象) = ｢"_sj);
    writeRaw(current);
    plat::consoleWrite(stdout, "｣\n"_sj);

    std::string question = std::string(
        "\n                      ☆★☆★☆  ハロンベイ  ★☆★☆★\n\n"
        "                        □■□  自動削除プログラム  ■□■\n\n"
        "ハロンベイを削除します。\n\n"_sj);
    question += kEsc;
    question += "[4;33m";
    question += "これを実行すると、２度と続きを遊ぶ事ができなくなります。\n\n"_sj;
    question += kEsc;
    question += "[5;37m";
    question += "よろしいですか？(y/n) "_sj;
    question += kEsc;
    question += "[m";
    plat::consoleWrite(stdout, question);

    if (!answeredYes(readLine())) {
        plat::consoleWrite(stdout, "\n\n中止しました。\n"_sj);
        return 0;
    }

    if (plat::gameDirectoryInUse()) return refuseInUse();  // a game started while it asked
    plat::consoleWrite(stdout, "\n\n<削除ﾌｧｲﾙ>\n"_sj);
    for (const std::string& name : ordinaryFiles()) {
        deleteFile(name);
        printName(name);
    }
    // Neither result is looked at: a directory that still holds something stays.
    if (::chdir("..") != 0) {}
    ::rmdir(current.c_str());
    plat::consoleWrite(stdout, "\n\n削除が完了しました。\n"_sj);
    return 0;
}
