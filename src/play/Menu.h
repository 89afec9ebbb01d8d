#pragma once
// The main window's menu, for every front end: its items in the order shown, their captions with
// the access key, their shortcuts, and when each may be chosen. The front ends build their menus
// from this table or are checked against it; the game flow ignores a command whose item is greyed.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class TGame;

// The items by the names of the window's design; N2, N3 and N4 are the separators.
enum class TMenuItem { G1, N1, S1, R1, N2, T1, O1, N3, U1, N4, X1, H1 };

// When an item can be chosen; the others are greyed.
enum class TWhenEnabled {
    Always,
    Never,
    AfterFirstGame, // from the first game dealt on
    WhileUndoable,  // from a removal until it is undone or a new game is dealt
};

struct TMenuEntry
{
    TMenuItem Item;
    std::string_view Name;     // the design's name: "G1"
    std::string_view Caption;  // "&" before the access key; empty for a separator
    std::string_view Shortcut; // a plain function key, "F2"; empty for none
    bool OnBar;                // a title of the menu bar; the others are the items of G1
    TWhenEnabled Enabled;
    void (TGame::*Click)(); // the command; none for G1 and the separators
};

// The menu bar from left to right, each title followed by the items of its menu.
std::span<const TMenuEntry> MainMenu();
const TMenuEntry& MenuEntry(TMenuItem Item);
// The entry of that design name, or none.
const TMenuEntry* MenuEntryNamed(std::string_view Name);

bool IsSeparator(const TMenuEntry& Entry);
bool EnabledAtStartUp(const TMenuEntry& Entry);
// The letter after "&", or 0.
char AccessKey(const TMenuEntry& Entry);
// The caption as it reads, without the "&": "スタート(N)".
std::string PlainCaption(const TMenuEntry& Entry);
// The number of the function key of the shortcut (2 for "F2"), or 0 for none.
int FunctionKey(const TMenuEntry& Entry);
