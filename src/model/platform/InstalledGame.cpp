/*
 * Puts results in the player's folder for an installed layout, else beside the program.
 */
#include "platform/InstalledGame.h"

#include "platform/ExecutableFolder.h"

TResultsFolder ResultsFolder()
{
    const std::string program = ExecutableFolder();
    if (InstalledLayoutFolder(program).empty())
        return {program, false};
    return {PlayerResultsFolder(), true};
}
