// Windows has no fork, and a new process would start from nothing: the shares run in turn here.
#include "platform/Workers.h"

#include <windows.h>

int Workers::ProcessorCount()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system.dwNumberOfProcessors > 0 ? static_cast<int>(system.dwNumberOfProcessors) : 1;
}

std::vector<std::optional<std::string>>
Workers::RunShares(int Count, const std::function<std::string(int)>& Share)
{
    std::vector<std::optional<std::string>> results;
    for (int share = 0; share < Count; ++share)
        results.emplace_back(Share(share));
    return results;
}
