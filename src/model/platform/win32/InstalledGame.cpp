#include "platform/InstalledGame.h"

// The Windows game is always one folder (the zip, or the per-user install): the layout and the
// results lie beside the program.
std::string InstalledLayoutFolder(const std::string&)
{
    return {};
}

std::string PlayerResultsFolder()
{
    return {};
}

bool MakeFolders(const std::string&)
{
    return true;
}
