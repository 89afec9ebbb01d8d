/*
 * Turns the program's argument list into one start request. The program name alone plays, and a
 * single recognised option asks for help or the version. Anything else is wrong, and the caller
 * prints GameUsage for both Help and Wrong.
 */
#include "StartOptions.h"

const char* const GameUsage =
    "usage: poramina [--help | -h | --version]\n"
    "\n"
    "Starts the game ポラミナ, a mahjong solitaire: remove pairs of equal free tiles until the\n"
    "board is empty. It reads its layout, dragon.pzl, in the folder it is started in and keeps\n"
    "its results in score.ini beside the program. Installed for every account (in /usr/games),\n"
    "it reads its layout in its own folder and keeps each player's results in\n"
    "${XDG_DATA_HOME:-~/.local/share}/poramina/score.ini.\n";

TStartRequest StartRequestOf(const std::vector<std::string>& Arguments)
{
    if (Arguments.size() <= 1)
        return TStartRequest::Play;
    // Two or more options count as wrong, even when both are valid; the first is not taken on its
    // own.
    if (Arguments.size() > 2)
        return TStartRequest::Wrong;
    const std::string& option = Arguments[1];
    if (option == "--help" || option == "-h")
        return TStartRequest::Help;
    if (option == "--version")
        return TStartRequest::Version;
    return TStartRequest::Wrong;
}
