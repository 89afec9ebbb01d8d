// A writer of the results file for tests that need real processes of the Linux and the Windows
// build on one folder. It runs the game's own results record and lock:
//
//   results-writer play FILE GAMES SEED GO LOG
//       loads the record, makes the file LOG.ready, waits until the file GO exists, then ends GAMES
//       games (won or lost by SEED) through the results record and writes to LOG one line per game,
//       "W|L win lose wstreak lstreak now": the result and what the file held right after it
//   results-writer hold FILE READY RELEASE
//       takes FILE's lock, makes the file READY, and holds the lock until RELEASE exists
//   results-writer try FILE MILLISECONDS
//       tries to take FILE's lock within MILLISECONDS and prints "taken" or "busy"
//
// Exit codes: 0 done, 1 the lock could not be taken (hold), 2 wrong arguments, 3 a write failed.
#include "Score.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace fs = std::filesystem;

void WaitFor(const std::string& name)
{
    while (!fs::exists(fs::path(name)))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Touch(const std::string& name)
{
    std::ofstream(fs::path(name)) << "";
}

int Play(const std::string& file, int games, unsigned seed, const std::string& go,
         const std::string& log)
{
    std::ostringstream out;
    int code = 0;
    try {
        const auto score = LoadScore(file);
        Touch(log + ".ready");
        WaitFor(go);
        std::mt19937 random(seed);
        for (int game = 0; game < games; ++game) {
            const bool won = random() % 2 == 0;
            // A moment between games, as a player takes: the writers of both builds meet at
            // the file, rather than one that polls finding it always taken by one that blocks.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            (won ? RecordWin : RecordLoss)(*score, file);
            out << (won ? 'W' : 'L') << ' ' << score->Wins << ' ' << score->Losses << ' '
                << score->MaxWinStreak << ' ' << score->MaxLoseStreak << ' ' << score->Streak
                << '\n';
        }
    } catch (const std::exception& error) {
        out << "error " << error.what() << '\n';
        code = 3;
    }
    std::ofstream(fs::path(log), std::ios::binary) << out.str();
    return code;
}

int Hold(const std::string& file, const std::string& ready, const std::string& release)
{
    const auto lock = FileSystem::LockFile(FileSystem::FullPath(file));
    if (!lock)
        return 1;
    Touch(ready);
    WaitFor(release);
    return 0;
}

int Try(const std::string& file, int milliseconds)
{
    FileSystemTestHooks::lockWaitMilliseconds = milliseconds;
    const bool taken = FileSystem::LockFile(FileSystem::FullPath(file)) != nullptr;
    std::puts(taken ? "taken" : "busy");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
    const auto command = [&](const char* name, size_t count) {
        return arguments.size() == count + 2 && arguments[1] == name;
    };
    try {
        if (command("play", 5))
            return Play(arguments[2], std::stoi(arguments[3]),
                        static_cast<unsigned>(std::stoul(arguments[4])), arguments[5],
                        arguments[6]);
        if (command("hold", 3))
            return Hold(arguments[2], arguments[3], arguments[4]);
        if (command("try", 2))
            return Try(arguments[2], std::stoi(arguments[3]));
    } catch (const std::logic_error&) {
        // a number that does not parse
    }
    std::fputs("usage: results-writer play FILE GAMES SEED GO LOG | hold FILE READY RELEASE | "
               "try FILE MILLISECONDS\n",
               stderr);
    return 2;
}
