#pragma once
// What a command-line tool takes from the system, the same way on every system.

#include <string>
#include <vector>

// The arguments as UTF-8, the program's name first.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes standard output and standard error write a line end as the single "\n" it is, also where
// the system would turn it into CR LF.
void KeepPlainLineEnds();
