/*
 * Locates game folders on POSIX systems: a layout folder in share/poramina above the program's
 * folder, and a results folder under the XDG data home, each returned with a trailing slash or
 * empty when none applies. MakeFolders creates such a folder with its parents.
 */
#include "platform/InstalledGame.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace {
constexpr const char* LayoutName = "dragon.pzl";

bool IsFile(const std::filesystem::path& Path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(Path, error);
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}
} // namespace

std::string InstalledLayoutFolder(const std::string& ProgramFolder)
{
    const std::filesystem::path program(ProgramFolder);
    // Empty means no separate layout folder: the program folder is unknown or already holds the
    // layout file itself.
    if (ProgramFolder.empty() || IsFile(program / LayoutName))
        return {};
    // E.g. /usr/games gives /usr/share/poramina; lexically_normal removes the .. without touching
    // the disk.
    const std::filesystem::path layout = (program / ".." / "share" / "poramina").lexically_normal();
    if (!IsFile(layout / LayoutName))
        return {};
    return (layout / "").string();
}

std::string PlayerResultsFolder()
{
    // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return (std::filesystem::path(dataHome) / "poramina" / "").string();
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return (std::filesystem::path(home) / ".local" / "share" / "poramina" / "").string();
}

bool MakeFolders(const std::string& Folder)
{
    std::error_code error;
    std::filesystem::create_directories(Folder, error);
    return !error;
}
