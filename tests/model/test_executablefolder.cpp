/*
 * Checks that ExecutableFolder() gives an absolute path with a trailing separator, naming the
 * folder that holds this test binary. SetExecutableFolder overrides that value, and an empty value
 * brings back the real one. A copy of the binary is run from a folder with Japanese characters and
 * spaces in its name to show that the lookup still works there.
 */
#include "Files.h"
#include "RunProgram.h"
#include "platform/ExecutableFolder.h"
#include "platform/FileStream.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
#ifdef _WIN32
// Only the executable suffix differs between platforms.
const char* const TestProgram = "model_tests.exe";
#else
const char* const TestProgram = "model_tests";
#endif
} // namespace

TEST(ExecutableFolder, HoldsTheRunningProgram)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // Callers append file names straight to the folder, so it must end in a separator.
    EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << folder;
    EXPECT_TRUE(std::filesystem::path(folder).is_absolute()) << folder;
    EXPECT_TRUE(FileExists(folder + TestProgram)) << folder;
}

TEST(ExecutableFolder, TestsPointItElsewhereAndBack)
{
    const std::string own = ExecutableFolder();
    SetExecutableFolder("/somewhere/else/");
    EXPECT_EQ(ExecutableFolder(), "/somewhere/else/");
    // An empty string drops the override rather than setting an empty folder.
    SetExecutableFolder({});
    EXPECT_EQ(ExecutableFolder(), own);
}

// A copy of this program in a folder of Japanese characters and blanks finds itself there.
TEST(ExecutableFolder, NamesAFolderOfJapaneseCharactersAndBlanks)
{
    TempDir dir;
    const std::filesystem::path folder = dir.Path() / u8"ポラミナ の フォルダ";
    std::filesystem::create_directory(folder);
    const std::filesystem::path copy = folder / TestProgram;
    std::filesystem::copy_file(std::filesystem::path(ExecutableFolder()) / TestProgram, copy);
    // The filter makes the copy run only the first test, so that test checks the copy's own
    // location.
    const TProgramRun run =
        RunProgram(copy.string(), "--gtest_filter=ExecutableFolder.HoldsTheRunningProgram");
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    // The copy's exit status alone is not enough; the summary line shows the test really ran and
    // passed.
    EXPECT_NE(run.Out.find("[  PASSED  ] 1 test."), std::string::npos) << run.Out;
}
