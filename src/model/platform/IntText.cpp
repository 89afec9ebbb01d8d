/*
 * Turns text into a 32-bit signed value and back. TryStrToInt skips the leading spaces and one
 * sign, picks hexadecimal or decimal by the prefix, has ParseHex or ParseDecimal build an unsigned
 * magnitude, and then applies the sign by wrapping negation; IntToStr writes plain decimal.
 */
#include "platform/IntText.h"

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<uint32_t> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    // Leading zeros do not count toward the eight-digit limit, so "$000000FF" passes, while nine
    // significant digits are refused before they could overflow.
    size_t zeros = 0;
    while (zeros < digits.size() && digits[zeros] == '0')
        ++zeros;
    if (digits.size() - zeros > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // At most eight significant digits get here, so the shift never pushes a set bit out of 32
        // bits.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

// The magnitude of a decimal number, or nothing once it passes limit.
std::optional<uint32_t> ParseDecimal(std::string_view digits, uint32_t limit)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so value stays at most limit and value * 10 + 9 never nears
        // 64-bit overflow.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}
} // namespace

std::optional<int32_t> TryStrToInt(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    std::optional<uint32_t> magnitude;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        magnitude = ParseHex(text.substr(1));
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        magnitude = ParseHex(text.substr(2));
    } else {
        // A negative decimal may reach 2147483648, which the wrapping negation below turns into
        // -2147483648; a positive one stops at 2147483647.
        magnitude = ParseDecimal(text, negative ? 0x80000000u : 0x7FFFFFFFu);
    }
    if (!magnitude)
        return std::nullopt;
    // Unsigned negation wraps, and the conversion to int32_t is modular, so "-$80000000" and
    // "$FFFFFFFF" come out as their bit patterns.
    const uint32_t bits = negative ? 0u - *magnitude : *magnitude;
    return static_cast<int32_t>(bits);
}

std::string IntToStr(int32_t value)
{
    return std::to_string(value);
}
