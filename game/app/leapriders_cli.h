#pragma once
/// Parses the command line and runs the game or one of its tools; the process exit code.
/// leapriders [--headless] [--frames N] [--seed S] [--data-dir DIR] [--assets DIR] [--log-file F] [VERB ...]
int RunLeapRiders(int argc, char** argv);
