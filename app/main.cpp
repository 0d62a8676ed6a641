// turfhold: the game.
#include "core/startup.h"

int main(int argc, char** argv) { return turfholdMain(argc, argv); }
