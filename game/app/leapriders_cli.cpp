#include "game/app/leapriders_cli.h"

int RunLeapRiders(int, char**) { return 0; }
