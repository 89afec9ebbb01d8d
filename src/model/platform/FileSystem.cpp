// The parts of the file layer that are the same on every system: the names beside a file. Plain
// text work on the UTF-8 path, so that no system's idea of a narrow string's encoding comes in.
#include "platform/FileSystem.h"

namespace {
std::string BesideFile(const std::string& Path, std::string_view Suffix)
{
    const size_t separator = Path.find_last_of(FileSystem::FolderSeparators());
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::string name = Path.substr(nameStart, FileSystem::MaxNameInAuxiliary);
    return Path.substr(0, nameStart) + "." + name + std::string(Suffix);
}
} // namespace

std::string FileSystem::LockFileName(const std::string& Path)
{
    return BesideFile(Path, ".lock");
}

std::string FileSystem::TemporaryFileName(const std::string& Path)
{
    return BesideFile(Path, ".tmp");
}

std::string FileSystem::JournalFileName(const std::string& Path)
{
    return BesideFile(Path, ".journal");
}
