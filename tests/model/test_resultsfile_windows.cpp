// The results file on Windows machines as players have them: drives that cannot give a file's
// final path, links planted beside the file, other programs that keep the file open for a moment,
// long folder paths.
#ifdef _WIN32
#include "Files.h"
#include "Score.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WinText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdlib>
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
    void TearDown() override
    {
        FileSystemTestHooks::failFinalPath = false;
        FileSystemTestHooks::failWriteAfterBytes = -1;
    }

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

// The identity of the file under a name: the same number after a write in place, another one
// after a replacement.
uint64_t FileIndex(const fs::path& file)
{
    const THandle handle(CreateFileW(file.c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle.Get(), &information))
        return 0;
    return (uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
}

struct TOwnSecurity
{
    const char* Name;
    SECURITY_INFORMATION What;
    const wchar_t* Descriptor; // in the system's text form
};

// A file that another user owns, and one with an access list of its own, are written in place:
// a replacement would be this user's, with the folder's access list.
const TOwnSecurity OwnSecurities[] = {
    {"AnotherOwner", OWNER_SECURITY_INFORMATION,
     L"O:S-1-5-21-1004336348-1177238915-682003330-1042"},
    {"OwnAccessList", DACL_SECURITY_INFORMATION, L"D:P(A;;FA;;;WD)"},
};

class WindowsInPlaceRule : public WindowsResultsFile,
                           public ::testing::WithParamInterface<TOwnSecurity>
{
};

std::wstring SecurityText(const fs::path& file, SECURITY_INFORMATION what)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return L"?";
    LPWSTR text = nullptr;
    std::wstring result = L"?";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, what,
                                                             &text, nullptr)) {
        result = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

TEST_P(WindowsInPlaceRule, FileThatAReplacementWouldChangeIsWrittenInPlace)
{
    const TOwnSecurity& own = GetParam();
    WriteBytes(File, "[SCORE]\r\nWIN=1\r\n");
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        own.Descriptor, SDDL_REVISION_1, &descriptor, nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PSID owner = nullptr;
    PACL list = nullptr;
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
    const DWORD set = SetNamedSecurityInfoW(
        const_cast<wchar_t*>(File.c_str()), SE_FILE_OBJECT,
        own.What |
            (own.What == DACL_SECURITY_INFORMATION ? PROTECTED_DACL_SECURITY_INFORMATION : 0),
        owner, nullptr, list, nullptr);
    LocalFree(descriptor);
    if (set != ERROR_SUCCESS)
        GTEST_SKIP() << "cannot set the file's security here: " << SystemMessage(set);
    const std::wstring security = SecurityText(File, own.What);
    if (security != own.Descriptor)
        GTEST_SKIP() << "the system keeps no such security of a file's own (Wine turns an access "
                        "list into the host's mode bits and keeps no other owner), it shows "
                     << Utf8(security);
    const uint64_t index = FileIndex(File);
    ASSERT_NE(index, 0u);

    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\r\nWIN=2\r\n");
    EXPECT_EQ(FileIndex(File), index) << "the file was replaced";
    EXPECT_EQ(SecurityText(File, own.What), security);
    EXPECT_EQ(FolderEntries(Folder.Path()),
              (std::vector<std::string>{".score.ini.lock", "score.ini"}));
}

INSTANTIATE_TEST_SUITE_P(Security, WindowsInPlaceRule, ::testing::ValuesIn(OwnSecurities),
                         [](const ::testing::TestParamInfo<TOwnSecurity>& info) {
                             return std::string(info.param.Name);
                         });

// A file of another user, which tests/windows/other-owner.sh makes on the host (Wine shows it
// as owned by another account) and checks afterwards: a write goes into the file itself.
TEST_F(WindowsResultsFile, FileOfAnotherOwnerIsWrittenInPlace)
{
    const char* given = std::getenv("PORAMINA_OTHER_OWNERS_FILE");
    if (!given)
        GTEST_SKIP() << "run by tests/windows/other-owner.sh";
    const fs::path file = Utf16(given);
    const std::wstring owner = SecurityText(file, OWNER_SECURITY_INFORMATION);
    const uint64_t index = FileIndex(file);
    TIniFile(Utf8(file.wstring())).WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(FileIndex(file), index) << "the file was replaced";
    EXPECT_EQ(SecurityText(file, OWNER_SECURITY_INFORMATION), owner);
}

// A file of this user's own with the folder's access list is still replaced, as before.
TEST_F(WindowsResultsFile, PlainFileIsReplaced)
{
    WriteBytes(File, "[SCORE]\r\nWIN=1\r\n");
    const uint64_t index = FileIndex(File);
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\r\nWIN=2\r\n");
    EXPECT_NE(FileIndex(File), index);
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
