#pragma once
// A regular-expression matcher that reads the same on every system: GoogleTest's own on Windows
// knows neither brackets nor groups.

#include <gmock/gmock.h>
#include <regex>
#include <string>

// The whole text matches the ECMAScript expression Pattern.
MATCHER_P(FullyMatches, Pattern, "matches the expression " + std::string(Pattern))
{
    return std::regex_match(std::string(arg), std::regex(Pattern));
}
