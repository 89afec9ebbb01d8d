/*
 * Holds the main menu as a constant table in the order of TMenuItem and answers lookups on it, by
 * item or by design name, along with small readings of an entry: separator, start-up state, access
 * key, plain caption and function key number.
 */
#include "Menu.h"

#include "Game.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {
using enum TMenuItem;
using enum TWhenEnabled;

// G1 and H1 are the bar titles; the rest are G1's items, separators marked by empty captions.
constexpr TMenuEntry Entries[] = {
    {G1, "G1", "ゲーム(&G)", "", true, Always, nullptr},
    {N1, "N1", "スタート(&N)", "F2", false, Always, &TGame::N1Click},
    {S1, "S1", "選択(&S)", "F3", false, Always, &TGame::S1Click},
    {R1, "R1", "やり直し(&R)", "", false, AfterFirstGame, &TGame::R1Click},
    {N2, "N2", "", "", false, Never, nullptr},
    {T1, "T1", "成績表(&T)", "F4", false, Always, &TGame::T1Click},
    {O1, "O1", "オプション(&O)", "F5", false, Never, &TGame::O1Click},
    {N3, "N3", "", "", false, Never, nullptr},
    {U1, "U1", "元に戻す(&U)", "F10", false, WhileUndoable, &TGame::U1Click},
    {N4, "N4", "", "", false, Never, nullptr},
    {X1, "X1", "終了(&X)", "", false, Always, &TGame::X1Click},
    {H1, "H1", "ヘルプ(&H)", "", true, Never, &TGame::H1Click},
};
} // namespace

std::span<const TMenuEntry> MainMenu()
{
    return Entries;
}

const TMenuEntry& MenuEntry(TMenuItem Item)
{
    // A linear search, so the table's order need not match the enumeration; an item with no entry
    // raises std::out_of_range.
    for (const TMenuEntry& entry : Entries)
        if (entry.Item == Item)
            return entry;
    throw std::out_of_range("no such menu item");
}

const TMenuEntry* MenuEntryNamed(std::string_view Name)
{
    const auto found = std::find_if(std::begin(Entries), std::end(Entries),
                                    [&](const TMenuEntry& entry) { return entry.Name == Name; });
    return found == std::end(Entries) ? nullptr : &*found;
}

bool IsSeparator(const TMenuEntry& Entry)
{
    return Entry.Caption.empty();
}

bool EnabledAtStartUp(const TMenuEntry& Entry)
{
    // AfterFirstGame and WhileUndoable items start greyed, as the TGame flags they follow start
    // false.
    return Entry.Enabled == Always;
}

char AccessKey(const TMenuEntry& Entry)
{
    const size_t at = Entry.Caption.find('&');
    // No '&', or '&' as the last character, gives 0; for "スタート(&N)" the key is 'N'.
    return at == std::string_view::npos || at + 1 >= Entry.Caption.size() ? 0
                                                                          : Entry.Caption[at + 1];
}

std::string PlainCaption(const TMenuEntry& Entry)
{
    std::string plain(Entry.Caption);
    // Every '&' is removed, not just the first.
    std::erase(plain, '&');
    return plain;
}

int FunctionKey(const TMenuEntry& Entry)
{
    // A shortcut needs 'F' and at least one character after it to name a key.
    if (Entry.Shortcut.size() < 2 || Entry.Shortcut[0] != 'F')
        return 0;
    int number = 0;
    // from_chars stops at the first non-digit and leaves number at 0 when none is read: "F10"
    // gives 10, "F2a" gives 2, "Fx" gives 0.
    std::from_chars(Entry.Shortcut.data() + 1, Entry.Shortcut.data() + Entry.Shortcut.size(),
                    number);
    return number;
}
