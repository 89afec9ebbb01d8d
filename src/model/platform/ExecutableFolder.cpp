#include "platform/ExecutableFolder.h"

#include <filesystem>
#include <system_error>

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
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "./";
    return program.parent_path().string() + "/";
}

void SetExecutableFolder(const std::string& Folder)
{
    FolderOverride() = Folder;
}
