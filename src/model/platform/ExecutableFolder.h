#pragma once
// The folder of the running program.

#include <string>

// The folder of the executable, with a trailing separator. Tests point it elsewhere.
std::string ExecutableFolder();
// A folder to report in place of the real one; empty restores the real one.
void SetExecutableFolder(const std::string& Folder);

// The executable's folder as the system names it, with a trailing separator; empty when the
// system cannot tell.
std::string ProgramFileFolder();
