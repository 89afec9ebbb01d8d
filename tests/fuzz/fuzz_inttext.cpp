// The integer text rule, against a reference written here from the rule in other terms than the
// code's: after the leading spaces (not tabs) and one optional sign, the rest must be wholly a
// decimal number within the 32-bit signed range, or, after "$", "x", "X", "0x" or "0X", wholly a
// hexadecimal number below 2^32 (any number of leading zeros and at most eight further digits),
// taken as a 32-bit pattern and negated after "-". The standard library's number conversion reads
// the digits. The input is the text. Any difference is a finding, and so is a value that does not
// come back from its own decimal or hexadecimal text.

#include "FuzzSupport.h"

#include "platform/IntText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {
// The whole of digits as a number of the base, if it is one: no sign, no blank, nothing after.
template <typename T> std::optional<T> WholeNumber(std::string_view digits, int base)
{
    if (digits.empty() || digits.front() == '-' || digits.front() == '+')
        return std::nullopt;
    T value{};
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<int32_t> Reference(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);

    std::optional<std::string_view> hex;
    if (text.starts_with("0x") || text.starts_with("0X"))
        hex = text.substr(2);
    else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        hex = text.substr(1);
    if (hex) {
        // Leading zeros and eight further digits at most: a pattern below 2^32.
        const std::optional<uint64_t> pattern = WholeNumber<uint64_t>(*hex, 16);
        if (!pattern || *pattern > 0xFFFFFFFFu)
            return std::nullopt;
        const uint32_t bits = static_cast<uint32_t>(negative ? (1ull << 32) - *pattern : *pattern);
        int32_t value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    const std::optional<int64_t> magnitude = WholeNumber<int64_t>(text, 10);
    if (!magnitude)
        return std::nullopt;
    const int64_t value = negative ? -*magnitude : *magnitude;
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
