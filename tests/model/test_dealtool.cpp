#include "Layouts.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using testing::MatchesRegex;

namespace {
struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

ToolRun RunTool(const std::string& arguments)
{
    TempDir dir;
    const std::string command =
        std::string(DEAL_TOOL) + " " + arguments + " >" + dir.File("out") + " 2>" + dir.File("err");
    ToolRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const std::string& name) {
        std::ifstream in(name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.out = slurp(dir.File("out"));
    run.err = slurp(dir.File("err"));
    return run;
}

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
    const ToolRun run = RunTool(std::string(LAYOUT_FILE) + " 1");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 73u);
    EXPECT_THAT(lines[0], MatchesRegex("attempts [1-9][0-9]* draws [1-9][0-9]*"));
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_THAT(lines[i], MatchesRegex("[0-9]+ [0-9]+ [0-9] [0-9]+ [0-9]+ [0-9] [0-9]+"));
    EXPECT_EQ(run.err, "");
}

TEST(DealTool, ChecksARange)
{
    const ToolRun run = RunTool("--check " + std::string(LAYOUT_FILE) + " 1 200");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, MatchesRegex("checked 200 deals, 0 failed, at most [1-9][0-9]* attempts "
                                      "\\(game [1-9][0-9]*\\) in [0-9.]+ s\n"));
}

TEST(DealTool, RefusesBadArgumentsInOneLine)
{
    TempDir dir;
    const std::string shortFile = dir.File("short.pzl");
    std::ofstream(shortFile) << "too short";
    const std::string count143 = dir.File("143.pzl");
    WriteLayoutFile(count143, SlotCells(FlatAnchors()), 143);
    std::vector<TXYZ> rowZero = FlatAnchors();
    rowZero[0] = TXYZ(2, 0, 2); // a slot that can never be free
    const std::string neverFree = dir.File("never-free.pzl");
    WriteLayoutFile(neverFree, SlotCells(rowZero), 144);
    const std::string layout = LAYOUT_FILE;
    for (const std::string& arguments :
         {std::string(), layout, layout + " x", layout + " 0", layout + " 1000001", layout + " 5x",
          layout + " 1 2", dir.File("missing") + " 1", shortFile + " 1", count143 + " 1",
          "--check " + layout + " 5 4", "--check " + layout + " 1", "--check " + count143 + " 1 2",
          neverFree + " 1", "--check " + neverFree + " 1 10"}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_THAT(run.err, MatchesRegex("poramina-deal: [^\n]+\n")) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

TEST(DealTool, RefusesALayoutThatCanNeverBeDealtInPairsInOneLine)
{
    TempDir dir;
    const std::string pairless = dir.File("pairless.pzl");
    ASSERT_TRUE(WriteLayoutFile(pairless, SlotCells(PairlessAnchors()), TileCount));
    const ToolRun run = RunTool(pairless + " 7");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "poramina-deal: " + UnfinishedDealText() + "\n");
    EXPECT_EQ(run.out, "");
}

TEST(DealTool, HelpAndVersion)
{
    for (const char* option : {"--help", "-h"}) {
        const ToolRun run = RunTool(option);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_THAT(run.out, MatchesRegex("usage: poramina-deal LAYOUT NUMBER\n"
                                          "       poramina-deal --check LAYOUT FIRST LAST\n"
                                          "(.|\n)*"))
            << option;
        EXPECT_EQ(run.err, "") << option;
    }
    const ToolRun version = RunTool("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, MatchesRegex("poramina-deal [0-9]+\\.[0-9]+(\\.[0-9]+)*\n"));
    EXPECT_EQ(version.err, "");

    // Anything more, or another option, is wrong.
    for (const char* arguments : {"--help x", "-h -h", "--version 1", "--helpx", "-x", "--check"}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_THAT(run.err, MatchesRegex("poramina-deal: [^\n]+\n")) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
    }
}
