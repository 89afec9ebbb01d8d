/*
 * POSIX paths have one folder separator, the slash.
 */
#include "platform/FileSystem.h"

std::string_view FileSystem::FolderSeparators()
{
    return "/";
}
