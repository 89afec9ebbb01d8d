// The integer text rule, against a reference written here straight from the rule: leading
// spaces only; one optional sign; then decimal digits within the 32-bit signed range, or "$",
// "x", "X", "0x" or "0X" and at least one hexadecimal digit, any number of leading zeros and at
// most eight further digits, taken as a 32-bit two's-complement pattern and negated after "-";
// nothing may follow. The input is the text. Any difference is a finding, and so is a value that
// does not come back from its own decimal or hexadecimal text.

#include "FuzzSupport.h"

#include "platform/IntText.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {
bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    while (!digits.empty() && digits.front() == '0')
        digits.remove_prefix(1);
    return digits;
}

std::optional<int32_t> Reference(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    size_t prefix = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        prefix = 2;
    else if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X"))
        prefix = 1;

    if (prefix > 0) {
        const std::string_view digits = text.substr(prefix);
        if (digits.empty())
            return std::nullopt;
        for (const char c : digits)
            if (!IsHexDigit(c))
                return std::nullopt;
        const std::string_view significant = WithoutLeadingZeros(digits);
        if (significant.size() > 8)
            return std::nullopt;
        const uint32_t pattern =
            significant.empty()
                ? 0
                : static_cast<uint32_t>(std::stoul(std::string(significant), nullptr, 16));
        // Two's complement: the negation of a pattern is its complement plus one.
        const uint32_t bits = negative ? ~pattern + 1 : pattern;
        int32_t value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (!IsDecimalDigit(c))
            return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(text);
    if (significant.size() > 10)
        return std::nullopt;
    const int64_t magnitude = significant.empty() ? 0 : std::stoll(std::string(significant));
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string Shown(const std::optional<int32_t>& value)
{
    return value ? std::to_string(*value) : "no value";
}

void Compare(std::string_view text)
{
    const std::optional<int32_t> got = TryStrToInt(text);
    const std::optional<int32_t> expected = Reference(text);
    FUZZ_CHECK(got == expected,
               Quoted(text) + " gives " + Shown(got) + ", the rule says " + Shown(expected));
}

// Every value comes back from the texts it can be written as.
void RoundTrip(int32_t value)
{
    const std::string decimal = IntToStr(value);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d", static_cast<int>(value));
    FUZZ_CHECK(decimal == expected, decimal + " for " + expected);
    FUZZ_CHECK(TryStrToInt(decimal) == value, decimal);

    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char hex[32];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(bits));
    FUZZ_CHECK(TryStrToInt(hex) == value, hex);
    std::snprintf(hex, sizeof hex, "  -0x000%x", static_cast<unsigned>(~bits + 1));
    FUZZ_CHECK(TryStrToInt(hex) == value, hex);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Compare(text);
    if (size >= sizeof(int32_t)) {
        int32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        RoundTrip(value);
    }
    return 0;
}
