// mdc SOURCE OUTPUT: compiles a tune into a music file. On an error it
// prints "SOURCE:LINE: message" and ends with status 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/mdc/mdc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "mdc <source> <music file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mdc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mdc::Result result = mdc::compile(source);
    if (!result.error.empty()) {
        // "line N: message" becomes "SOURCE:N: message".
        std::string message = result.error.substr(result.error.find(':') + 2);
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], result.errorLine, message.c_str());
        return 1;
    }
    std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(result.bytes.data()),
                  static_cast<std::streamsize>(result.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "mdc: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "mdc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
