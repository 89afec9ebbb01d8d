/*
 * Checks TryStrToInt against a table of texts and their results, then checks that IntToStr output
 * reads back. The table fixes the accepted shape: leading spaces only, one optional sign, then
 * decimal digits or hexadecimal digits after a $, 0x or x prefix in either case. Hexadecimal reads
 * as a 32-bit pattern and the sign applies afterwards. Any other text, or a decimal value outside
 * int32_t, gives an empty optional.
 */
#include "platform/IntText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string_view>

using namespace std::string_view_literals;

namespace {
struct TIntTextCase
{
    std::string_view Text;
    std::optional<int32_t> Expected;
};

// Naming the empty optional lets each row of the table read as text and outcome.
constexpr std::optional<int32_t> Fails = std::nullopt;

// Hexadecimal keeps the bit pattern: "$FFFFFFFF" is -1, so "-$FFFFFFFF" negates -1 to 1, and
// "-$80000000" wraps back to INT32_MIN. Leading zeros never count towards the limit, so
// "$0000000000000000FFFFFFFF" still reads -1 while "$100000000", with nine significant digits,
// fails. The "1\0"sv row carries an embedded zero byte as its second character, so the parser must
// stop at the view's length and not at a terminator.
const TIntTextCase IntTextCases[] = {
    // Decimal
    {"1", 1},
    {"1000000", 1000000},
    {"0", 0},
    {"-5", -5},
    {"+42", 42},
    {"042", 42},
    {"-0", 0},
    {"00000000000000000042", 42},
    {"2147483647", INT32_MAX},
    {"2147483648", Fails},
    {"-2147483648", INT32_MIN},
    {"-2147483649", Fails},
    {"-00000000002147483648", INT32_MIN},
    {"4294967295", Fails},
    {"99999999999999999999999", Fails},
    // Blanks: only leading spaces are allowed.
    {"  42", 42},
    {"   -7", -7},
    {"", Fails},
    {"   ", Fails},
    {"42 ", Fails},
    {"\t1", Fails},
    {" \t1", Fails},
    {"1\t", Fails},
    {"- 1", Fails},
    {"+ 1", Fails},
    // Signs
    {"+-1", Fails},
    {"--1", Fails},
    {"+", Fails},
    {"-", Fails},
    // Junk
    {"12a", Fails},
    {"1,000", Fails},
    {"abc", Fails},
    {"1A", Fails},
    {"1e3", Fails},
    {"1.0", Fails},
    {"1\0"sv, Fails},
    // Hexadecimal, every prefix and either case
    {"$2A", 42},
    {"0x2a", 42},
    {"X2A", 42},
    {"x2a", 42},
    {"0X2A", 42},
    {"0x1A", 26},
    {"$1a", 26},
    {"-$1A", -26},
    {"+0x10", 16},
    {"  $10", 16},
    {"$7FFFFFFF", INT32_MAX},
    {"$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"-$80000000", INT32_MIN},
    {"-$FFFFFFFF", 1},
    {"-0x7fffffff", -INT32_MAX},
    {"$000000001", 1},
    {"$0000000000000000FFFFFFFF", -1},
    {"$00000000", 0},
    {"$123456789", Fails},
    {"$100000000", Fails},
    {"0x", Fails},
    {"$", Fails},
    {"x", Fails},
    {"-$", Fails},
    {"$ 1", Fails},
    {"$-1", Fails},
    {"0x-1", Fails},
    {"$1 ", Fails},
    {"$G", Fails},
    {"0xx1", Fails},
    {"x0x1", Fails},
    {"00x1", Fails},
    {"0$1", Fails},
    {"$$1", Fails},
};

TEST(IntText, FollowsTheIntegerTextRule)
{
    for (const TIntTextCase& c : IntTextCases) {
        // The text is printed in the failure message so that a failing row can be found in the
        // table.
        EXPECT_EQ(TryStrToInt(c.Text), c.Expected) << "text \"" << c.Text << "\"";
    }
}

// IntToStr writes no plus sign and no leading zeros, and INT32_MIN comes out whole even though its
// magnitude does not fit in int32_t.
TEST(IntText, IntToStrIsPlainDecimalAndReadsBack)
{
    const struct
    {
        int32_t Value;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-5, "-5"},
        {1000000, "1000000"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntToStr(c.Value), c.Text);
        // Feeding each output back through TryStrToInt must give the starting value for every row.
        EXPECT_EQ(TryStrToInt(IntToStr(c.Value)), c.Value);
    }
}
} // namespace
