#pragma once
// The folder of the running program.

#include <string>

// The folder with a trailing separator, or the one a test has set in its place.
std::string ExecutableFolder();
// Tests point the folder elsewhere; an empty Folder goes back to the program's own.
void SetExecutableFolder(const std::string& Folder);

// The program's own folder as the system names it, with a trailing separator; empty when the
// system cannot tell.
std::string ProgramFileFolder();
