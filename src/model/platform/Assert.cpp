/*
 * Builds the assertion message from the text, the file's base name and the line number, and throws
 * it as EAssertionFailed; the const char* form forwards to the string form.
 */
#include "platform/Assert.h"

#include <string_view>

namespace {
std::string_view BaseName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
} // namespace

void AssertFailed(const std::string& text, const char* file, int line)
{
    std::string message = text;
    message += " (";
    message += BaseName(file);
    message += ", " + std::to_string(line) + " 行)";
    throw EAssertionFailed(message);
}

void AssertFailed(const char* text, const char* file, int line)
{
    AssertFailed(std::string(text), file, line);
}
