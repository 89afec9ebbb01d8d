#pragma once
// The one version of the game and its tools, set in the top CMakeLists.txt.

// "poramina 1.1.0": what --version prints, for the game and the deal tool alike.
const char* VersionLine();
