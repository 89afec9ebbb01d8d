// Storage entries are far smaller than what a file read whole may hold, so none is read in parts.
#include "platform/FileSystem.h"

bool FileSystem::IsLargerThan(const std::string&, size_t)
{
    return false;
}

bool FileSystem::ReadInParts(const std::string&, const std::function<bool(std::string_view)>&)
{
    return false;
}
