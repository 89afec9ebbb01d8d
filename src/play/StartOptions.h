#pragma once
// What the game takes on its command line: nothing, or a request for its usage or its version.

#include <string>
#include <vector>

enum class TStartRequest {
    Play,    // no arguments: the game starts
    Help,    // --help or -h: the usage on standard output, exit status 0
    Version, // --version: the version line on standard output, exit status 0
    Wrong,   // anything else: the usage on standard error, exit status 2, no window
};

// Arguments as the system gives them, the program's name first.
TStartRequest StartRequestOf(const std::vector<std::string>& Arguments);

extern const char* const GameUsage;
