/*
 * Runs the deal tool as its own process through RunProgram and judges it only by exit status,
 * standard output and standard error. A good game number prints a header line and then the trace
 * lines. The --check form prints a one-line summary for a range. Bad arguments, bad layout files
 * and layouts that cannot be dealt all give status 2, a single error line prefixed with the tool's
 * name, and no output. Help and version give status 0.
 */
#include "BuiltFiles.h"
#include "Layouts.h"
#include "Matchers.h"
#include "RunProgram.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// The whole argument string goes to RunProgram together with the tool's path from DealTool().
TProgramRun RunTool(const std::string& arguments)
{
    return RunProgram(DealTool(), arguments);
}

// std::getline splits at '\n', so a trailing newline adds no empty last element, a final line
// without one is still kept, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(DealTool, PrintsTheTraceOfAGame)
{
    const TProgramRun run = RunTool(LayoutFile() + " 1");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto lines = Lines(run.Out);
    // One header line followed by 72 trace lines.
    ASSERT_EQ(lines.size(), 73u);
    // Each count must start with a digit from 1 to 9, so a count of 0 or one with a leading zero
    // fails the match.
    EXPECT_THAT(lines[0], FullyMatches("attempts [1-9][0-9]* draws [1-9][0-9]*"));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_THAT(lines[i], FullyMatches("[0-9]+ [0-9]+ [0-9] [0-9]+ [0-9]+ [0-9] [0-9]+"));
    EXPECT_EQ(run.Err, "");
}

TEST(DealTool, ChecksARange)
{
    // FIRST and LAST are both included, so games 1 to 200 give "checked 200 deals".
    const TProgramRun run = RunTool("--check " + LayoutFile() + " 1 200");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_THAT(run.Out, FullyMatches("checked 200 deals, 0 failed, at most [1-9][0-9]* attempts "
                                      "\\(game [1-9][0-9]*\\) in [0-9.]+ s\n"));
}

TEST(DealTool, RefusesBadArgumentsInOneLine)
{
    TempDir dir;
    const std::string shortFile = dir.File("short.pzl");
    std::ofstream(shortFile) << "too short";
    const std::string count143 = dir.File("143.pzl");
    // The same anchors as the good layout, but with 143 given as the count where the never-free
    // file below gives 144.
    WriteLayoutFile(count143, SlotCells(FlatAnchors()), 143);
    std::vector<TXYZ> rowZero = FlatAnchors();
    rowZero[0] = TXYZ(2, 0, 2); // a slot that can never be free
    const std::string neverFree = dir.File("never-free.pzl");
    WriteLayoutFile(neverFree, SlotCells(rowZero), 144);
    const std::string layout = LayoutFile();
    // The list covers: no arguments, no number, a number that is not numeric, 0 and 1000001 out of
    // range, trailing letters, an extra argument, a missing file, a short file, a miscounted file,
    // --check with FIRST after LAST or with no LAST, and the never-free layout in both forms.
    for (const std::string& arguments :
         {std::string(), layout, layout + " x", layout + " 0", layout + " 1000001", layout + " 5x",
          layout + " 1 2", dir.File("missing") + " 1", shortFile + " 1", count143 + " 1",
          "--check " + layout + " 5 4", "--check " + layout + " 1", "--check " + count143 + " 1 2",
          neverFree + " 1", "--check " + neverFree + " 1 10"}) {
        const TProgramRun run = RunTool(arguments);
        EXPECT_EQ(run.Status, 2) << arguments;
        // Exactly one line: the tool's name, then at least one character that is not a newline,
        // then the newline.
        EXPECT_THAT(run.Err, FullyMatches("poramina-deal: [^\n]+\n")) << arguments;
        EXPECT_EQ(run.Out, "") << arguments;
    }
}

TEST(DealTool, RefusesALayoutThatCanNeverBeDealtInPairsInOneLine)
{
    TempDir dir;
    const std::string pairless = dir.File("pairless.pzl");
    ASSERT_TRUE(WriteLayoutFile(pairless, SlotCells(PairlessAnchors()), TileCount));
    const TProgramRun run = RunTool(pairless + " 7");
    EXPECT_EQ(run.Status, 2);
    // The message must match UnfinishedDealText() exactly, not just the shape of an error line.
    EXPECT_EQ(run.Err, "poramina-deal: " + UnfinishedDealText() + "\n");
    EXPECT_EQ(run.Out, "");
}

TEST(DealTool, HelpAndVersion)
{
    for (const char* option : {"--help", "-h"}) {
        const TProgramRun run = RunTool(option);
        EXPECT_EQ(run.Status, 0) << option;
        // The '|' characters are escaped because this is a regex; the trailing (.|\n)* lets more
        // help text follow the three usage lines.
        EXPECT_THAT(run.Out, FullyMatches("usage: poramina-deal LAYOUT NUMBER\n"
                                          "       poramina-deal --check LAYOUT FIRST LAST\n"
                                          "       poramina-deal --help \\| -h \\| --version\n"
                                          "(.|\n)*"))
            << option;
        EXPECT_EQ(run.Err, "") << option;
    }
    const TProgramRun version = RunTool("--version");
    EXPECT_EQ(version.Status, 0);
    // PORAMINA_VERSION is pasted into the expected string by literal concatenation.
    EXPECT_EQ(version.Out, "poramina " PORAMINA_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    // Anything more, or another option, is wrong.
    for (const char* arguments : {"--help x", "-h -h", "--version 1", "--helpx", "-x", "--check"}) {
        const TProgramRun run = RunTool(arguments);
        EXPECT_EQ(run.Status, 2) << arguments;
        EXPECT_THAT(run.Err, FullyMatches("poramina-deal: [^\n]+\n")) << arguments;
        EXPECT_EQ(run.Out, "") << arguments;
    }
}
