#include "core/window_stack.h"

WindowStack& windowStack() {
    static WindowStack stack;
    return stack;
}

void emptyWindowStack() { windowStack() = WindowStack{}; }

bool anyWindowSaved() {
    const WindowStack& s = windowStack();
    return !(s.area == 0 && s.used[0] == 0);
}
