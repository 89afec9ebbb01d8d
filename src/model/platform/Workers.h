#pragma once
// Work split into shares that run side by side, each in a process of its own where the system can
// start one: the deal's generator has one state for the whole process, which keeps shares off
// threads.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Workers {

// How many shares run side by side at best: the processors this process may run on, at least 1.
int ProcessorCount();

// Runs Share(0) to Share(Count - 1) and returns what each gave back, in the order of the shares.
// Where the system forks, each share runs in a child process, all at once; a share whose child
// cannot be started runs in this process instead. On other systems they run here, one after
// another. nullopt for a share whose process died or was cut off before it had given back all.
// Share must not throw.
std::vector<std::optional<std::string>> RunShares(int Count,
                                                  const std::function<std::string(int)>& Share);

} // namespace Workers
