#pragma once
// A path from a UTF-8 file name. A path made from a plain std::string does not take its bytes as
// UTF-8 on Windows, so the name goes in as char8_t.

#include <filesystem>
#include <string>

inline std::filesystem::path Utf8Path(const std::string& Name)
{
    return std::filesystem::path(std::u8string(Name.begin(), Name.end()));
}
