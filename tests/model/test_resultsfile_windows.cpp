// The results file on Windows machines as players have them: drives that cannot give a file's
// final path, links planted beside the file, other programs that keep the file open for a moment,
// long folder paths.
#ifdef _WIN32
#include "Files.h"
#include "Score.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
class WindowsResultsFile : public ::testing::Test
{
protected:
    void SetUp() override { File = Folder.Path() / "score.ini"; }
    void TearDown() override { FileSystemTestHooks::failFinalPath = false; }

    int32_t Read(const char* key) const
    {
        return TIniFile(File.string()).ReadInteger("SCORE", key, -99);
    }

    TempDir Folder{"poramina-windows-"};
    fs::path File;
};

// RAM disks, mounted images and some virtual drives cannot give the final path of an open file:
// every result is saved under the path as given, not the first one only.
TEST_F(WindowsResultsFile, FinalPathThatTheSystemCannotGiveFallsBackToThePathAsGiven)
{
    FileSystemTestHooks::failFinalPath = true;
    auto score = LoadScore(File.string());
    RecordWin(*score, File.string());
    RecordWin(*score, File.string());
    RecordLoss(*score, File.string());
    EXPECT_EQ(Read("WIN"), 2);
    EXPECT_EQ(Read("LOSE"), 1);
    EXPECT_EQ(Read("NOW"), -1);
}

// A link planted as the lock file is not taken for one, and the file it names is left alone.
TEST_F(WindowsResultsFile, PlantedLockFileLinkLeavesItsTargetAlone)
{
    const fs::path victim = Folder.Path() / "victim.txt";
    WriteBytes(victim, "keep");
    const fs::path lock = Folder.Path() / ".score.ini.lock";
    if (!CreateSymbolicLinkW(lock.c_str(), victim.c_str(), 0))
        GTEST_SKIP() << "no symbolic links here: " << SystemMessage(GetLastError());
    auto score = LoadScore(File.string());
    try {
        RecordWin(*score, File.string());
    } catch (const EIniFileError&) {
        // A refusal is as good as a save here; what counts is the target.
    }
    EXPECT_EQ(ReadBytes(victim), "keep");
}

// Another program has the file open without sharing for a moment (a virus scanner, an indexer):
// the write check and the replacement are refused at first and tried again until they succeed.
TEST_F(WindowsResultsFile, ReplacementThatMeetsASharingViolationSucceedsOnRetry)
{
    WriteBytes(File, "[SCORE]\r\nWIN=1\r\n");
    const HANDLE held = CreateFileW(File.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The obstacle is real: a replacement now is refused.
    const fs::path probe = Folder.Path() / "probe";
    WriteBytes(probe, "x");
    if (MoveFileExW(probe.c_str(), File.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        CloseHandle(held);
        GTEST_SKIP() << "the system replaced a file held open without sharing";
    }
    const DWORD refusal = GetLastError();
    EXPECT_TRUE(refusal == ERROR_SHARING_VIOLATION || refusal == ERROR_ACCESS_DENIED) << refusal;

    std::thread release([held] {
        Sleep(200);
        CloseHandle(held);
    });
    TIniFile ini(File.string());
    std::string error;
    try {
        ini.WriteInteger("SCORE", "WIN", 2);
    } catch (const EIniFileError& e) {
        error = e.what();
    }
    release.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadBytes(File), "[SCORE]\r\nWIN=2\r\n");
}

// A temporary file that a writer left behind and that cannot be removed (read-only here, another
// user's on a shared machine) does not keep the results from being saved.
TEST_F(WindowsResultsFile, LeftoverTemporaryFileThatCannotBeRemovedDoesNotBlock)
{
    WriteBytes(File, "[SCORE]\r\nWIN=1\r\n");
    const fs::path leftover = Folder.Path() / ".score.ini.tmp";
    WriteBytes(leftover, "[SCORE]\r\nWI");
    ASSERT_TRUE(SetFileAttributesW(leftover.c_str(), FILE_ATTRIBUTE_READONLY));
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\r\nWIN=2\r\n");
    EXPECT_EQ(ReadBytes(leftover), "[SCORE]\r\nWI");
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(Folder.Path()))
        names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L".score.ini.lock", L".score.ini.tmp", L"score.ini"}))
        << "a temporary file of the write's own stayed";
    SetFileAttributesW(leftover.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file with two names stays one file: both names see every result.
TEST_F(WindowsResultsFile, HardLinkedFileStaysOneFile)
{
    WriteBytes(File, "[SCORE]\r\nWIN=1\r\n");
    const fs::path other = Folder.Path() / "other.ini";
    if (!CreateHardLinkW(other.c_str(), File.c_str(), nullptr))
        GTEST_SKIP() << "no hard links here: " << SystemMessage(GetLastError());
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 22);
    EXPECT_EQ(ReadBytes(other), "[SCORE]\r\nWIN=22\r\n");
    TIniFile(other.string()).WriteInteger("SCORE", "WIN", 3);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\r\nWIN=3\r\n");
}

// A folder whose score.ini fits within the old path limit, while its lock and temporary names,
// which are longer, do not.
TEST_F(WindowsResultsFile, FolderThatFitsForReadingFitsForWriting)
{
    const std::wstring base = Folder.Path().wstring();
    const size_t room = MAX_PATH - 2 - base.size() - 1 - std::wstring(L"score.ini").size();
    ASSERT_GT(room, 10u) << "the temporary folder's path is too long for this test";
    const std::wstring deep = base + L"\\" + std::wstring(room, L'd');
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
    const std::string file = Utf8(deep + L"\\score.ini");
    ASSERT_LT(Utf16(file).size(), size_t{MAX_PATH});
    ASSERT_GE(Utf16(FileSystem::TemporaryFileName(file)).size(), size_t{MAX_PATH});

    auto score = LoadScore(file);
    RecordWin(*score, file);
    RecordWin(*score, file);
    EXPECT_EQ(TIniFile(file).ReadInteger("SCORE", "WIN", -99), 2);
    DeleteFileW((L"\\\\?\\" + deep + L"\\score.ini").c_str());
    RemoveDirectoryW((L"\\\\?\\" + deep).c_str());
}
} // namespace
#endif
