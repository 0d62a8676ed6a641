// turfhold: the game.
#include "app/startup.h"

int main(int argc, char** argv) { return turfholdMain(argc, argv); }
