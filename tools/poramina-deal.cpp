// poramina-deal: prints a game's deal, which is also its solution, or checks a range of games.
//
//   poramina-deal LAYOUT NUMBER
//   poramina-deal --check LAYOUT FIRST LAST
//   poramina-deal --help | -h | --version
//
// Double-clicked, with no arguments, it shows the usage until a key is pressed.

#include "ConsoleStart.h"
#include "DealCheck.h"
#include "LayoutCheck.h"
#include "Version.h"
#include "platform/CommandLine.h"
#include "platform/FileStream.h"
#include "platform/Workers.h"
#include "poramina.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {
// Exit status 1 is kept for games that fail their check; status 2 covers wrong arguments, layouts
// and any other exception that reaches main.
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* Usage =
    "usage: poramina-deal LAYOUT NUMBER\n"
    "       poramina-deal --check LAYOUT FIRST LAST\n"
    "       poramina-deal --help | -h | --version\n"
    "\n"
    "The first form prints \"attempts A draws D\" and the 72 pairs of game NUMBER (1 to 1000000)\n"
    "in the order they were dealt, one a line: x1 y1 z1 x2 y2 z2 kind. Taking the pairs away in\n"
    "this order clears the board. The second form deals and replays the games FIRST to LAST.\n"
    "Exit status: 0 done, 1 a checked game failed, 2 wrong arguments or a layout or game that\n"
    "cannot be dealt.\n";

// Carries a message for bad input; main prints it after the program name and exits with ExitUsage.
struct UsageError
{
    std::string message;
};

// The text must be digits only and fill the whole string: "12x" stops early at ptr and is refused,
// "+5" fails in from_chars, and "-5" parses but falls outside 1 to 1000000.
int32_t ParseGameNumber(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw UsageError{"not a game number: \"" + text + "\""};
    if (value < 1 || value > 1000000)
        throw UsageError{"game number outside 1 to 1000000: " + text};
    return value;
}

// Any failure other than a UsageError is rewrapped with the file name, so a broken layout exits
// with status 2 instead of escaping as a plain exception.
TLayout LoadLayout(const std::string& fileName)
{
    if (!FileExists(fileName))
        throw UsageError{"layout " + fileName + ": no such file"};
    try {
        TLayout layout = TLayout::FromFile(fileName);
        if (layout.Count != TileCount)
            throw UsageError{"layout " + fileName + ": its count is " +
                             std::to_string(layout.Count) + ", not 144"};
        // Refused here as the game refuses it, before any worker starts on it.
        if (const auto problem = FindLayoutProblem(layout.Cells))
            throw UsageError{"layout " + fileName + ": " + LayoutProblemText(*problem)};
        return layout;
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& error) {
        throw UsageError{"layout " + fileName + ": " + error.what()};
    }
}

// The number is checked before the layout is read, so a bad number is reported even when the
// layout is also wrong. The whole output is built in one string and written in a single call.
int PrintDeal(const std::string& layoutFile, const std::string& numberText)
{
    const int32_t number = ParseGameNumber(numberText);
    const TLayout layout = LoadLayout(layoutFile);
    TBoard board;
    TDealTrace trace;
    layout.ApplyTo(board);
    board.Deal(number, &trace);
    std::string out = "attempts " + std::to_string(trace.Attempts) + " draws " +
                      std::to_string(trace.Draws) + "\n";
    for (const TDealtPair& pair : trace.Pairs) {
        // Each line is seven numbers, both tiles' coordinates then the kind, for example "3 4 0 5
        // 4 0 12".
        for (const TXYZ& p : {pair.First, pair.Second})
            out +=
                std::to_string(p.X) + " " + std::to_string(p.Y) + " " + std::to_string(p.Z) + " ";
        out += std::to_string(pair.Kind) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

// Both ends are parsed and ordered before the layout is loaded. For example, 5 to 3 is refused as
// empty while 7 to 7 checks one game.
int CheckDeals(const std::string& layoutFile, const std::string& firstText,
               const std::string& lastText)
{
    const int32_t first = ParseGameNumber(firstText);
    const int32_t last = ParseGameNumber(lastText);
    if (last < first)
        throw UsageError{"the range " + firstText + " to " + lastText + " is empty"};
    const TLayout layout = LoadLayout(layoutFile);

    const auto start = std::chrono::steady_clock::now();
    // The range is split over as many workers as there are processors, and only this call is
    // timed.
    const TCheckResult result = CheckDealRange(layout, first, last, Workers::ProcessorCount());
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    // Only the numbers in FirstFailures are named on stderr; the failed count printed after them
    // comes from Failed.
    for (int32_t number : result.FirstFailures)
        std::fprintf(stderr, "game %d failed its deal or its replay\n", number);
    std::printf("checked %lld deals, %lld failed, at most %d attempts (game %d) in %.2f s\n",
                static_cast<long long>(result.Checked), static_cast<long long>(result.Failed),
                result.MostAttempts, result.MostAttemptsNumber, seconds.count());
    // Success needs no failures and a checked count equal to the range size. For example, 1 to 100
    // must report 100 checked, so fewer counts as a failure too.
    return result.Failed == 0 && result.Checked == int64_t{last} - first + 1 ? 0 : ExitFailed;
}

// arguments[0] is the program name, so each form is matched by its first argument and an exact
// count. A layout whose name starts with "-" never reaches PrintDeal.
int Run(const std::vector<std::string>& arguments)
{
    const size_t count = arguments.size();
    const std::string mode = count > 1 ? arguments[1] : "";
    if ((mode == "--help" || mode == "-h") && count == 2) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (mode == "--version" && count == 2) {
        std::puts(VersionLine());
        return 0;
    }
    if (mode == "--check" && count == 5)
        return CheckDeals(arguments[2], arguments[3], arguments[4]);
    if (!mode.starts_with("-") && count == 3)
        return PrintDeal(arguments[1], arguments[2]);
    throw UsageError{"wrong arguments (usage: poramina-deal LAYOUT NUMBER, or "
                     "poramina-deal --check LAYOUT FIRST LAST; --help tells more)"};
}
} // namespace

int main(int argc, char** argv)
{
    // Runs before anything is written, so every output below uses these line ends.
    KeepPlainLineEnds();
    // Started by a double click, with nothing to do: the usage stays up until it has been read.
    if (argc <= 1 && AloneOnConsole()) {
        std::fputs(Usage, stdout);
        WaitForKey("\nPress a key to close this window.\n");
        return ExitUsage;
    }
    try {
        return Run(CommandLineArguments(argc, argv));
    } catch (const UsageError& error) {
        std::cerr << "poramina-deal: " << error.message << "\n";
    } catch (const std::exception& error) {
        std::cerr << "poramina-deal: " << error.what() << "\n";
    }
    // Reached only after one of the two handlers, so both kinds of error exit with status 2.
    return ExitUsage;
}
