/*
 * Converts the text to Shift-JIS once, on the first call.
 */
#include "core/startup.h"
#include "display/platform/console.h"

const std::string& informationText() {
    static const std::string text = plat::utf8ToSjis("turfhold\n");
    return text;
}
