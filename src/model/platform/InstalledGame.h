#pragma once
// Where the game finds its layout and keeps its results.
//
// A game installed for every account of the machine (the Debian package, or cmake --install with
// the prefix /usr or /usr/local) has its programs in PREFIX/games and its layout in
// PREFIX/share/poramina/, a folder no player may write: each player's results go into their own
// data folder, and the game starts in the layout's folder, from wherever it is started. Every
// other build (the build tree, a folder install, the Windows folder, the page) has the layout and
// score.ini beside the program.

#include <string>

// The layout's folder of a game installed so whose program lies in ProgramFolder, with a
// trailing separator; empty when the layout lies beside the program or nowhere the rule knows.
std::string InstalledLayoutFolder(const std::string& ProgramFolder);

// The player's own folder for the results, with a trailing separator:
// $XDG_DATA_HOME/poramina/ (where XDG_DATA_HOME is a full path), else ~/.local/share/poramina/.
std::string PlayerResultsFolder();

struct TResultsFolder
{
    std::string Path;     // with a trailing separator
    bool MakeWhenMissing; // the player's own folder, made by the first result
};

// The folder of score.ini: the player's folder for an installed game (judged from
// ExecutableFolder()), the executable's folder otherwise, which a missing folder does not make.
TResultsFolder ResultsFolder();

// Makes Folder, and the folders above it, where they are missing; false when that fails.
bool MakeFolders(const std::string& Folder);
