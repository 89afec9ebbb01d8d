// A game installed for every account: each player's results go into their own data folder, made
// by the first result, and nothing is written beside the program.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include "PlaySession.h"
#include "platform/IniFile.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

TEST(InstalledGame, ResultsGoToThePlayersOwnFolder)
{
    TempDir dir;
    const fs::path games = dir.Path() / "usr" / "games";
    const fs::path shared = dir.Path() / "usr" / "share" / "poramina";
    fs::create_directories(games);
    fs::create_directories(shared);
    fs::copy_file("dragon.pzl", shared / "dragon.pzl");
    const fs::path dataHome = dir.Path() / "home" / "data";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);

    TPlaySession S;
    SetExecutableFolder(games.string() + "/");
    S.Game.FormCreate();
    const fs::path results = dataHome / "poramina" / "score.ini";
    EXPECT_EQ(S.Game.ScoreFile(), results.string());
    EXPECT_FALSE(fs::exists(dataHome)) << "made before the first result";

    TDealTrace trace;
    DealtBoard(77, &trace);
    ASSERT_TRUE(S.Select(77));
    S.Window.BoxAnswers.push_back(mrOk);
    for (const TDealtPair& pair : trace.Pairs)
        ASSERT_TRUE(S.Remove(pair.First, pair.Second));
    unsetenv("XDG_DATA_HOME");

    ASSERT_TRUE(fs::exists(results));
    EXPECT_EQ(TIniFile(results.string()).ReadInteger("SCORE", "WIN", 0), 1);
    EXPECT_FALSE(fs::exists(games / "score.ini"));
    EXPECT_FALSE(fs::exists(shared / "score.ini"));
}

} // namespace

#endif
