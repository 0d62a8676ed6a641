// In-process tests drive screens with input scripts. A script that runs out,
// or whose "until" fails, would end the whole test program; here it fails
// the test that ran it instead, naming the script's last command, and
// unwinds out of the screen that was polling.
#include <stdexcept>
#include <string>

#include "platform/script.h"

namespace {

[[noreturn]] void failTheTest(const plat::ScriptEnd& end) {
    std::string what = end.status == 4   ? "the script's \"until\" failed after line "
                       : end.status == 2 ? "the script cannot be parsed at line "
                                         : "the script ran out after line ";
    throw std::runtime_error(what + std::to_string(end.line) + ": " + end.text);
}

const bool installed = (plat::onScriptEnd(failTheTest), true);

}  // namespace
