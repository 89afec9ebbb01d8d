#pragma once
// The game number dialog's rule, for the dialog of every front end: the number it offers as it
// opens, the check of an entry on OK, and the new offer after each check.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t HighestGameNumber = 1000000;

// The number of Entry by the integer text rule, when it is a game number.
std::optional<int32_t> CheckGameNumber(std::string_view Entry);

class TGameNumberEntry
{
public:
    // Seeds the run-time generator from the clock, as each opening of the dialog does, and
    // offers a random number.
    TGameNumberEntry();

    // The text the edit box shows: a number from 1 to HighestGameNumber in plain decimal.
    const std::string& Offered() const { return FOffered; }
    // Checks Entry, then offers a new number whatever the outcome (without seeding again).
    // The number when the entry is accepted; the dialog then closes with OK.
    std::optional<int32_t> Accept(std::string_view Entry);
    // The number last accepted.
    std::optional<int32_t> Accepted() const { return FAccepted; }

private:
    void Offer();

    std::string FOffered;
    std::optional<int32_t> FAccepted;
};
