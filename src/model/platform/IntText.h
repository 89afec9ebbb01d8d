#pragma once
// The integer text rule shared by the game number entry and the results file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text to a 32-bit signed value. Leading spaces (not tabs) are skipped, then one optional "+" or
// "-", then either decimal digits within the 32-bit signed range, or one of the prefixes "$",
// "x", "X", "0x", "0X" and at least one hexadecimal digit of either case. A hexadecimal number may
// have any number of leading zeros and at most eight further digits; it is taken as a 32-bit
// two's-complement pattern and negated (wrapping) after "-". Nothing may follow, not even a
// space. Anything else gives no value.
std::optional<int32_t> TryStrToInt(std::string_view text);

// Plain decimal: a minus sign for negative values, no separators.
std::string IntToStr(int32_t value);
