/*
 * Checks a typed game number against the range 1 to HighestGameNumber, and keeps the dialog's
 * random offer, renewed after each check, with the last number accepted.
 */
#include "GameNumberEntry.h"

#include "Texts.h"
#include "platform/IntText.h"
#include "platform/Random.h"

std::optional<int32_t> CheckGameNumber(std::string_view Entry)
{
    const auto number = TryStrToInt(Entry);
    // A readable integer outside the range, such as 0, is refused like text that is not one.
    if (number && *number >= 1 && *number <= HighestGameNumber)
        return number;
    return std::nullopt;
}

TGameNumberEntry::TGameNumberEntry()
{
    Randomize();
    Offer();
}

std::optional<int32_t> TGameNumberEntry::Accept(std::string_view Entry)
{
    const std::optional<int32_t> number = CheckGameNumber(Entry);
    if (number)
        FAccepted = number;
    Offer();
    return number;
}

void TGameNumberEntry::Offer()
{
    FOffered = Decimal(Random(HighestGameNumber) + 1);
}
