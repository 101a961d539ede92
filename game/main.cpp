// leapriders: the game and its tools.
#include "game/app/leapriders_cli.h"

int main(int argc, char** argv) { return RunLeapRiders(argc, argv); }
