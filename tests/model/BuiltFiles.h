#pragma once
// What the build puts beside the test program: the layout and the deal tool.

#include "platform/ExecutableFolder.h"

#include <string>

inline std::string LayoutFile()
{
    return ExecutableFolder() + "dragon.pzl";
}

inline std::string DealTool()
{
#ifdef _WIN32
    return ExecutableFolder() + "poramina-deal.exe";
#else
    return ExecutableFolder() + "poramina-deal";
#endif
}
