#pragma once
// Runs a program of the build and keeps what it wrote, byte for byte.

#include <string>

struct TProgramRun
{
    int Status = -1; // the exit code, -1 when the program did not run or end normally
    std::string Out;
    std::string Err;
};

// Arguments is the rest of the command line: words apart at blanks, a word with blanks in
// double quotes.
TProgramRun RunProgram(const std::string& Program, const std::string& Arguments);
