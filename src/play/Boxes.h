#pragma once
// The message boxes of the program as data. A front end shows one through its box routine and
// reports how it closed; what that answer means is decided here.

#include "Window.h"

#include <string_view>

TBox EndOfGameQuestion(); // "このゲームを終了しますか？": Yes ends the game
TBox WonGameBox();
TBox NoPairsLeftBox();
TBox EraseQuestion(); // Clear's "成績を消去します": OK erases
// The box that shows an error that left a handler.
TBox ErrorMessageBox(std::string_view Message);

// Whether Answer goes ahead with what Box asks: Yes to a Yes / No question, OK to an OK / Cancel
// one. Any other answer, Cancel, Esc and the close box among them, holds back.
bool Confirms(const TBox& Box, int Answer);
