// Input scripts of any bytes: the parser takes them or names the line it
// cannot parse, as that line stands in the text, and never ends the program.
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    plat::ScriptError error;
    if (plat::tryLoadScript(text, error)) return 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (number < error.line && std::getline(in, line)) ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (error.line < 1 || number != error.line || line != error.text) __builtin_trap();
    return 0;
}
