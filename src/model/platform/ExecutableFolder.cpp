/*
 * Reports the executable's folder, preferring a process-wide override set by SetExecutableFolder,
 * then the system's answer, then "./" when both are empty.
 */
#include "platform/ExecutableFolder.h"

namespace {
std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}
} // namespace

std::string ExecutableFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    const std::string folder = ProgramFileFolder();
    return folder.empty() ? "./" : folder;
}

void SetExecutableFolder(const std::string& Folder)
{
    FolderOverride() = Folder;
}
