/*
 * The running program's folder, ending in a separator, read from /proc/self/exe; empty when that
 * link cannot be read.
 */
#include "platform/ExecutableFolder.h"

#include <filesystem>
#include <system_error>

std::string ProgramFileFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path())
        return {};
    return (program.parent_path() / "").string();
}
