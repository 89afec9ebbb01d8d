// Files too large to be held whole, on the systems that have files: the standard library's own
// file access serves both, with the UTF-8 path taken as such.
#include "platform/FileSystem.h"

#include <filesystem>
#include <fstream>

namespace {
std::filesystem::path PathOf(const std::string& Utf8)
{
    const auto* name = reinterpret_cast<const char8_t*>(Utf8.data());
    return std::filesystem::path(std::u8string_view(name, Utf8.size()));
}
} // namespace

bool FileSystem::IsLargerThan(const std::string& Path, size_t Limit)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(PathOf(Path), error);
    return !error && std::filesystem::is_regular_file(PathOf(Path), error) && size > Limit;
}

bool FileSystem::ReadInParts(const std::string& Path,
                             const std::function<bool(std::string_view)>& Consume)
{
    std::ifstream in(PathOf(Path), std::ios::binary);
    if (!in)
        return false;
    std::string part(64 * 1024, '\0');
    while (in) {
        in.read(part.data(), static_cast<std::streamsize>(part.size()));
        if (!Consume(std::string_view(part).substr(0, static_cast<size_t>(in.gcount()))))
            break;
    }
    return true;
}
