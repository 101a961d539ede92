#pragma once
/// Parses the command line and runs the game or one of its tools; the process exit code.
int RunLeapRiders(int argc, char** argv);
