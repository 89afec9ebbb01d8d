#include "platform/InstalledGame.h"

// The page has one folder, its current one: the layout and the results are named from there.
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
