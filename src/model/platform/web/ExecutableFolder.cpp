#include "platform/ExecutableFolder.h"

// The page has no program file: its files are named from the current folder.
std::string ProgramFileFolder()
{
    return {};
}
