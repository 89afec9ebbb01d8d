#pragma once
// The system's own line end, which a text file gets where it has none of its own yet.

#include <string_view>

std::string_view SystemLineEnd();
