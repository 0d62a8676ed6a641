// The naming dialog driven by keys: the nine-character limit, delete,
// accept, the close box, a refused name, and the idle hook kept off.
#include "windows/horse_naming.h"

#include <string>

#include "core/menu.h"
#include "core/window_stack.h"
#include "platform/console.h"
#include "tests/windows/screen_fixture.h"

namespace {

std::string sj(const char* utf8) { return plat::utf8ToSjis(utf8); }
std::string name18(const char* utf8) {
    std::string s = sj(utf8);
    s.resize(18, ' ');
    return s;
}

// From the accept cell (first highlighted): Left is delete, Up the cell
// "ル" above it, Down from there accept again.
TEST_F(ScreenTest, NamingEditsWithinNineCharacters) {
    struct Case {
        const char* proposal;
        const char* keys;
        bool replaced;
        const char* result;
    } cases[] = {
        {"アイウエオカキクケ", "key Up\nkey Enter\nkey Down\nkey Enter\n", true, "アイウエオカキクケ"},  // cannot grow
        {"アイウエオカキクケ", "key Left\nkey Enter\nkey Up\nkey Enter\nkey Down\nkey Right\nkey Enter\n", true,
         "アイウエオカキクリ"},  // one delete, one more
        {"ハル", "key Up\nkey Enter\nkey Down\nkey Enter\n", true, "ハルル"},
        {"ハル", "key Left\nkey Enter 3\nkey Right\nkey Enter\n", false, "ハル"},  // all deleted: the proposal stays
        {"ハル", "key Up\nkey Enter\nkey Esc\n", false, "ハル"},                   // the close box forgets edits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string name = name18(c.proposal);
        script(c.keys);
        EXPECT_EQ(nameHorse(name.data()), c.replaced);
        EXPECT_EQ(name, name18(c.result));
        EXPECT_FALSE(anyWindowSaved());
    }
}

int refusals = 0;
bool refuseAiu(const char* name) {
    ++refusals;
    return std::string(name, 18) == name18("アイウ");
}

TEST_F(ScreenTest, NamingARefusedNameKeepsTheDialogOpen) {
    refusals = 0;
    std::string name = name18("アイウ");
    // Accepting the taken name: a notice, closed by Enter; then one more
    // character and accept. The close box with the taken name is refused too.
    script("key Enter\nkey Enter\nkey Esc\nkey Enter\nkey Up\nkey Enter\nkey Down\nkey Enter\n");
    EXPECT_TRUE(nameHorse(name.data(), refuseAiu));
    EXPECT_EQ(name, name18("アイウル"));
    EXPECT_EQ(refusals, 3);
}

int hookCalls = 0;
int countingHook(int key, int, int) {
    ++hookCalls;
    return key;
}

TEST_F(ScreenTest, NamingStopsTheIdleHookAndFailsSafeWithoutRoom) {
    hookCalls = 0;
    setMenuHooks(countingHook, nullptr);
    game().idleHookEnabled = '1';
    const int minute = game().minute;
    std::string name = name18("ハル");
    script("key Up\nkey Enter\nkey Down\nkey Enter\n");
    EXPECT_TRUE(nameHorse(name.data()));
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(game().minute, minute);
    EXPECT_EQ(game().idleHookEnabled, '1');
    setMenuHooks(nullptr, nullptr);

    // No room left on the save stack: nothing opens, the proposal stays.
    windowStack().area = 1;
    windowStack().used[0] = windowStack().used[1] = 65535;
    name = name18("ハル");
    script("");
    EXPECT_FALSE(nameHorse(name.data()));
    EXPECT_EQ(name, name18("ハル"));
    emptyWindowStack();
}

}  // namespace
