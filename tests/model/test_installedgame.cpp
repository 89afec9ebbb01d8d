// Where a game installed for every account finds its layout and keeps each player's results.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include "Files.h"
#include "platform/InstalledGame.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace {
namespace fs = std::filesystem;

// Creates any missing parent folders first, because each case starts from an empty temporary tree.
void Touch(const fs::path& File)
{
    fs::create_directories(File.parent_path());
    WriteBytes(File, "layout");
}

// Places dragon.pzl beside the program folder, in usr/share/poramina, or in both, and states
// whether the shared folder is the expected answer.
struct TTree
{
    const char* Name;
    bool LayoutBeside;
    bool LayoutShared;
    bool Installed;
};

TEST(InstalledGame, TheLayoutBesideTheProgramMakesAFolderBuild)
{
    // The shared folder is returned only when the layout is there and not beside the program. In
    // the "installed" row the expected result is <temp>/usr/share/poramina/ with its trailing
    // slash. In the "both" row it is empty, because the copy beside the program wins.
    for (const TTree& tree :
         {TTree{"folder build", true, false, false}, TTree{"installed", false, true, true},
          TTree{"both: the one beside wins", true, true, false},
          TTree{"no layout anywhere", false, false, false}}) {
        // A fresh folder for each case keeps files from the previous arrangement from leaking in.
        TempDir dir;
        const fs::path games = dir.Path() / "usr" / "games";
        fs::create_directories(games);
        if (tree.LayoutBeside)
            Touch(games / "dragon.pzl");
        if (tree.LayoutShared)
            Touch(dir.Path() / "usr" / "share" / "poramina" / "dragon.pzl");
        const std::string expected =
            tree.Installed ? (dir.Path() / "usr" / "share" / "poramina" / "").string() : "";
        EXPECT_EQ(InstalledLayoutFolder(games.string() + "/"), expected) << tree.Name;
    }
    // An empty program folder gives an empty answer.
    EXPECT_EQ(InstalledLayoutFolder(""), "");
}

// Sets or removes one variable for the lifetime of the object and restores the earlier value, or
// its absence, on destruction.
class Environment
{
public:
    Environment(const char* Name, std::optional<std::string> Value) : FName(Name)
    {
        // The value is copied before setenv runs, because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(Name))
            FOld = old;
        Value ? setenv(Name, Value->c_str(), 1) : unsetenv(Name);
    }
    ~Environment() { FOld ? setenv(FName, FOld->c_str(), 1) : unsetenv(FName); }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(InstalledGame, PlayersFolderFollowsTheBaseDirectoryRules)
{
    struct TCase
    {
        std::optional<std::string> DataHome;
        std::string Expected;
    };
    // Only an absolute XDG_DATA_HOME is used, with poramina/ appended. A relative, empty or unset
    // one falls back to HOME/.local/share.
    for (const TCase& c : {TCase{"/srv/data", "/srv/data/poramina/"},
                           TCase{"relative/data", "/home/player/.local/share/poramina/"},
                           TCase{"", "/home/player/.local/share/poramina/"},
                           TCase{std::nullopt, "/home/player/.local/share/poramina/"}}) {
        // HOME is fixed in every case so the fallback path is predictable.
        const Environment home("HOME", "/home/player");
        const Environment dataHome("XDG_DATA_HOME", c.DataHome);
        EXPECT_EQ(PlayerResultsFolder(), c.Expected) << c.DataHome.value_or("(unset)");
    }
}

TEST(InstalledGame, MakesTheMissingFoldersOnce)
{
    TempDir dir;
    const fs::path folder = dir.Path() / "a" / "b" / "poramina";
    // The whole chain a/b/poramina is made in one call, and a second call on folders that exist
    // still succeeds.
    EXPECT_TRUE(MakeFolders(folder.string() + "/"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(MakeFolders(folder.string() + "/"));
    Touch(dir.Path() / "file");
    // Creation fails when one step of the path is a regular file.
    EXPECT_FALSE(MakeFolders((dir.Path() / "file" / "poramina").string()));
}

} // namespace

#endif
