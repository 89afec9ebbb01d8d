#include "Files.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Journal.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/win32/Handle.h"
#include "platform/win32/WinText.h"
#else
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {
fs::perms Mode(const fs::path& path)
{
    return fs::status(path).permissions();
}

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = MakeTempFolder("poramina-ini-" + std::string(test->name()) + "-");
        File = Folder / "score.ini";
    }

    void TearDown() override
    {
        IniFileTestHooks::failWriteAfterBytes = -1;
        FileSystemTestHooks::lockWaitMilliseconds = FileSystem::LockWaitMilliseconds;
        RemoveTree(Folder);
    }

    // What is in the folder besides the file itself, such as a forgotten temporary file.
    std::vector<std::string> Entries() const { return FolderEntries(Folder); }

    // The message of the EIniFileError that the write raises, or "" when it succeeds.
    static std::string WriteError(TIniFile& ini, const char* section, const char* key, int value)
    {
        try {
            ini.WriteInteger(section, key, value);
        } catch (const EIniFileError& error) {
            return error.what();
        }
        return "";
    }

    std::string Refusal() const { return File.string() + " に書き込めません"; }

    fs::path Folder;
    fs::path File;
};

// A file with comments, other sections holding the same key names, blanks, CRLF line ends and no
// final line end.
const std::string Fixture = "; results\r\n"
                            "[OTHER]\r\n"
                            "WIN=99\r\n"
                            "\r\n"
                            "[SCORE]\r\n"
                            "# kept as it is\r\n"
                            "WIN=3\r\n"
                            "  lose =  2  \r\n"
                            "NOW=-1\r\n"
                            "\r\n"
                            "[LAST]\r\n"
                            "X=1";

struct TEditCase
{
    const char* Name;
    std::string Before;
    const char* Section;
    const char* Key;
    int32_t Value;
    std::string After;
};

const TEditCase EditCases[] = {
    {"value replaced in place", Fixture, "SCORE", "WIN", 12,
     "; results\r\n[OTHER]\r\nWIN=99\r\n\r\n[SCORE]\r\n# kept as it is\r\nWIN=12\r\n"
     "  lose =  2  \r\nNOW=-1\r\n\r\n[LAST]\r\nX=1"},
    {"blanks around name and value kept, names matched in any case", Fixture, "score", "LOSE",
     -2147483648,
     "; results\r\n[OTHER]\r\nWIN=99\r\n\r\n[SCORE]\r\n# kept as it is\r\nWIN=3\r\n"
     "  lose =  -2147483648  \r\nNOW=-1\r\n\r\n[LAST]\r\nX=1"},
    {"new key after the section's last key, before its blank line", Fixture, "SCORE", "WSTREAK", 4,
     "; results\r\n[OTHER]\r\nWIN=99\r\n\r\n[SCORE]\r\n# kept as it is\r\nWIN=3\r\n"
     "  lose =  2  \r\nNOW=-1\r\nWSTREAK=4\r\n\r\n[LAST]\r\nX=1"},
    {"last line without line end edited", Fixture, "LAST", "X", 0,
     "; results\r\n[OTHER]\r\nWIN=99\r\n\r\n[SCORE]\r\n# kept as it is\r\nWIN=3\r\n"
     "  lose =  2  \r\nNOW=-1\r\n\r\n[LAST]\r\nX=0"},
    {"new key after a last line without line end", Fixture, "LAST", "Y", 5,
     "; results\r\n[OTHER]\r\nWIN=99\r\n\r\n[SCORE]\r\n# kept as it is\r\nWIN=3\r\n"
     "  lose =  2  \r\nNOW=-1\r\n\r\n[LAST]\r\nX=1\r\nY=5"},
    {"new section at the end, in the file's line ends", Fixture, "NEW", "K", 1,
     "; results\r\n[OTHER]\r\nWIN=99\r\n\r\n[SCORE]\r\n# kept as it is\r\nWIN=3\r\n"
     "  lose =  2  \r\nNOW=-1\r\n\r\n[LAST]\r\nX=1\r\n[NEW]\r\nK=1\r\n"},
    {"empty file", "", "SCORE", "WIN", 1, "[SCORE]" NEW_EOL "WIN=1" NEW_EOL},
    {"new section after LF file", "[A]\nB=1\n", "SCORE", "NOW", -3, "[A]\nB=1\n[SCORE]\nNOW=-3\n"},
    {"new key in a section without keys", "[SCORE]\r\n[A]\r\n", "SCORE", "WIN", 2,
     "[SCORE]\r\nWIN=2\r\n[A]\r\n"},
    {"new key stays above a comment that closes the section", "[SCORE]\nWIN=1\n; end\n\n[A]\n",
     "SCORE", "LOSE", 2, "[SCORE]\nWIN=1\nLOSE=2\n; end\n\n[A]\n"},
    {"section line ending the file", "[SCORE]", "SCORE", "WIN", 2, "[SCORE]" NEW_EOL "WIN=2"},
    {"first of duplicate keys changed", "[S]\nK=1\nK=2\n", "S", "K", 5, "[S]\nK=5\nK=2\n"},
    {"new key goes to the first of duplicate sections", "[S]\nA=1\n[T]\n[S]\nK=2\n", "S", "K", 5,
     "[S]\nA=1\nK=5\n[T]\n[S]\nK=2\n"},
    {"empty value filled", "[S]\nK=\nL =  \n", "S", "L", 5, "[S]\nK=\nL =5  \n"},
    {"key before any section is not in the section", "K=1\n[S]\n", "S", "K", 5, "K=1\n[S]\nK=5\n"},
    {"commented-out key is not a key", "[S]\n;K=1\n", "S", "K", 5, "[S]\nK=5\n;K=1\n"},
    {"lines without = kept", "[S]\nK\nK 1\nK=1\n", "S", "K", 5, "[S]\nK\nK 1\nK=5\n"},
    {"new key goes after the last key line, not after other lines", "[S]\nK=1\nnote\n", "S", "L", 5,
     "[S]\nK=1\nL=5\nnote\n"},
    {"indented section line with blanks in brackets", "  [ S ] \nK=1\n", "S", "K", 5,
     "  [ S ] \nK=5\n"},
    {"byte order mark kept", "\xEF\xBB\xBF[S]\nK=1\n", "S", "K", 5, "\xEF\xBB\xBF[S]\nK=5\n"},
    {"mixed line ends kept", "[S]\r\nA=1\nK=1\r\n", "S", "K", 5, "[S]\r\nA=1\nK=5\r\n"},
    {"CR line ends: value replaced", "[S]\rA=1\rK=1\r[T]\r", "S", "K", 5, "[S]\rA=1\rK=5\r[T]\r"},
    {"CR line ends: new key after the last key", "[S]\rA=1\r\r[T]\r", "S", "K", 5,
     "[S]\rA=1\rK=5\r\r[T]\r"},
    {"CR line ends: new section in CR", "[S]\rA=1", "T", "K", 5, "[S]\rA=1\r[T]\rK=5\r"},
    {"a lone CR at the end is a line end", "[S]\nA=1\r", "S", "K", 5, "[S]\nA=1\rK=5\r"},
    {"new section after a lone final CR", "[S]\nA=1\r", "T", "K", 5, "[S]\nA=1\r[T]\nK=5\n"},
    {"quoted value replaced whole", "[S]\nK=\"1\"\n", "S", "K", 5, "[S]\nK=5\n"},
};

TEST_F(IniFileTest, WriteChangesOnlyItsKey)
{
    for (const TEditCase& c : EditCases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(File, c.Before);
        TIniFile ini(File.string());
        ini.WriteInteger(c.Section, c.Key, c.Value);
        EXPECT_EQ(ReadBytes(File), c.After);
        EXPECT_EQ(ini.ReadInteger(c.Section, c.Key, 77), c.Value);
        EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));
    }
}

struct TReadCase
{
    const char* Name;
    std::string Content;
    const char* Section;
    const char* Key;
    int32_t Expected;
};

constexpr int32_t Default = -9;

const TReadCase ReadCases[] = {
    {"plain", "[SCORE]\nWIN=5\n", "SCORE", "WIN", 5},
    {"CRLF and no final line end", "[SCORE]\r\nA=1\r\nWIN=5", "SCORE", "WIN", 5},
    {"blanks around name and value", "[SCORE]\n \t WIN \t=\t 5 \t\n", "SCORE", "WIN", 5},
    {"names in any case", "[score]\nwIn=5\n", "SCORE", "WIN", 5},
    {"hex with 0x", "[SCORE]\nWIN=0x1A\n", "SCORE", "WIN", 26},
    {"hex with $", "[SCORE]\nWIN=$1A\n", "SCORE", "WIN", 26},
    {"negative", "[SCORE]\nNOW=-3\n", "SCORE", "NOW", -3},
    {"letters after digits", "[SCORE]\nWIN=1A\n", "SCORE", "WIN", Default},
    {"letters only", "[SCORE]\nWIN=abc\n", "SCORE", "WIN", Default},
    {"empty value", "[SCORE]\nWIN=\n", "SCORE", "WIN", Default},
    {"double quotes", "[SCORE]\nWIN=\"5\"\n", "SCORE", "WIN", 5},
    {"out of range", "[SCORE]\nWIN=2147483648\n", "SCORE", "WIN", Default},
    {"missing key", "[SCORE]\nLOSE=5\n", "SCORE", "WIN", Default},
    {"missing section", "[OTHER]\nWIN=5\n", "SCORE", "WIN", Default},
    {"key of another section", "[SCORE]\nLOSE=1\n[OTHER]\nWIN=5\n", "SCORE", "WIN", Default},
    {"key before any section", "WIN=5\n[SCORE]\n", "SCORE", "WIN", Default},
    {"first duplicate key counts", "[SCORE]\nWIN=1\nWIN=2\n", "SCORE", "WIN", 1},
    {"first duplicate section counts", "[SCORE]\nA=1\n[SCORE]\nWIN=2\n", "SCORE", "WIN", Default},
    {"bad first duplicate is not skipped", "[SCORE]\nWIN=x\nWIN=2\n", "SCORE", "WIN", Default},
    {"comment is not a key", "[SCORE]\n;WIN=1\n#WIN=2\n", "SCORE", "WIN", Default},
    {"line without =", "[SCORE]\nWIN\nWIN 5\n", "SCORE", "WIN", Default},
    {"section line without ]", "[SCORE\nWIN=5\n", "SCORE", "WIN", Default},
    {"value with = in it", "[SCORE]\nWIN==5\n", "SCORE", "WIN", Default},
    {"NUL bytes and bytes above 127 around", "\0\xff\n[SCORE]\r\nWIN=5\r\n\0"s, "SCORE", "WIN", 5},
    {"empty file", "", "SCORE", "WIN", Default},
    {"CR line ends", "[SCORE]\rA=1\rWIN=5\rB=2", "SCORE", "WIN", 5},
    {"lone CR after the value ends the file", "[SCORE]\nWIN=5\r", "SCORE", "WIN", 5},
    {"CR splits a line", "[SCORE]\nWIN=5\rx\n", "SCORE", "WIN", 5},
    {"CR before the section ends the line before", "x\r[SCORE]\nWIN=5\n", "SCORE", "WIN", 5},
    {"CR CR LF is two line ends", "[SCORE]\r\r\nWIN=5\r\r\n", "SCORE", "WIN", 5},
    {"single quotes", "[SCORE]\nWIN='5'\n", "SCORE", "WIN", 5},
    {"quotes inside blanks", "[SCORE]\nWIN = \"-0x1A\" \n", "SCORE", "WIN", -26},
    {"spaces inside quotes as before a number", "[SCORE]\nWIN=\"  5\"\n", "SCORE", "WIN", 5},
    {"quotes that do not match", "[SCORE]\nWIN=\"5'\n", "SCORE", "WIN", Default},
    {"an opening quote only", "[SCORE]\nWIN=\"5\n", "SCORE", "WIN", Default},
    {"a lone quote", "[SCORE]\nWIN=\"\n", "SCORE", "WIN", Default},
    {"empty quotes", "[SCORE]\nWIN=\"\"\n", "SCORE", "WIN", Default},
    {"quotes are taken off once", "[SCORE]\nWIN=\"'5'\"\n", "SCORE", "WIN", Default},
};

TEST_F(IniFileTest, ReadFollowsTheFormat)
{
    for (const TReadCase& c : ReadCases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(File, c.Content);
        EXPECT_EQ(TIniFile(File.string()).ReadInteger(c.Section, c.Key, Default), c.Expected);
    }
}

TEST_F(IniFileTest, MissingFileIsCreatedByTheFirstWriteOnly)
{
    TIniFile ini(File.string());
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), Default);
    EXPECT_FALSE(fs::exists(File));

    ini.WriteInteger("SCORE", "WIN", 1);
    ini.WriteInteger("SCORE", "NOW", -1);
    EXPECT_EQ(ReadBytes(File), "[SCORE]" NEW_EOL "WIN=1" NEW_EOL "NOW=-1" NEW_EOL);

    // A new file gets the mode a plain create would give it.
    const fs::path reference = Folder / "reference";
    WriteBytes(reference, "");
    EXPECT_EQ(Mode(File), Mode(reference));
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails)
{
    File = Folder / "missing" / "score.ini";
    TIniFile ini(File.string());
    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 1), Refusal());
    EXPECT_FALSE(fs::exists(Folder / "missing"));
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndKept)
{
    WriteBytes(File, Fixture);
    fs::permissions(File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TIniFile ini(File.string());

    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 4), Refusal());
    EXPECT_EQ(WriteError(ini, "NEW", "K", 4), Refusal());
    EXPECT_EQ(ReadBytes(File), Fixture);
    EXPECT_EQ(Mode(File), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 3);
}

TEST_F(IniFileTest, RefusalNamesTheFullPathOfARelativeName)
{
    const fs::path previous = fs::current_path();
    fs::current_path(Folder);
#ifdef _WIN32
    // A folder's read-only attribute keeps nobody from writing in it on Windows; a file's does.
    WriteBytes(File, Fixture);
    fs::permissions(File, fs::perms::owner_read);
#else
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
#endif
    TIniFile ini("score.ini");
    const std::string message = WriteError(ini, "SCORE", "WIN", 1);
    const fs::path expected = fs::current_path() / "score.ini";
    fs::current_path(previous);
    EXPECT_EQ(message, expected.string() + " に書き込めません");
}

// A write in place that a kill cut short, with its whole journal beside the file: readers see
// the new content, also by a relative name, and the next writer finishes the write first and
// leaves no journal behind.
TEST_F(IniFileTest, UnfinishedWriteInPlaceIsSeenWholeAndFinishedByTheNextWriter)
{
    const std::string old = "[SCORE]\nWIN=12\nNOW=-10\n";
    const std::string written = "[SCORE]\nWIN=13\nNOW=1\n";
    // The first bytes of the new text over the old: WIN of the new, NOW of the old.
    WriteBytes(File, written.substr(0, 14) + old.substr(14));
    WriteBytes(Folder / ".score.ini.journal", Journal::Encode(old, written));
    const fs::path previous = fs::current_path();
    fs::current_path(Folder);
    const int32_t now = TIniFile("score.ini").ReadInteger("SCORE", "NOW", -99);
    fs::current_path(previous);
    EXPECT_EQ(now, 1);
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 14);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=14\nNOW=1\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));
}

#ifdef _WIN32
// Windows keeps the attributes of a file where POSIX keeps its permission bits.
TEST_F(IniFileTest, AttributesOfTheFileAreKept)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(File.c_str(), attributes));
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=2\n");
    EXPECT_EQ(GetFileAttributesW(File.c_str()), attributes);
}
#else
TEST_F(IniFileTest, ReadOnlyFolderIsRefusedAndFileKept)
{
    WriteBytes(File, Fixture);
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    TIniFile ini(File.string());

    // Root may make a lock file even here; nothing else appears.
    const auto besideTheLocks = [this] {
        std::vector<std::string> names = Entries();
        std::erase_if(names, [](const std::string& name) { return name.ends_with(".lock"); });
        return names;
    };
    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 4), Refusal());
    EXPECT_EQ(ReadBytes(File), Fixture);
    EXPECT_EQ(besideTheLocks(), std::vector<std::string>{"score.ini"});

    TIniFile absent((Folder / "other.ini").string());
    EXPECT_EQ(WriteError(absent, "SCORE", "WIN", 4),
              (Folder / "other.ini").string() + " に書き込めません");
    EXPECT_EQ(besideTheLocks(), std::vector<std::string>{"score.ini"});
}

TEST_F(IniFileTest, PermissionsOfTheFileAreKept)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(File, mode);
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=2\n");
    EXPECT_EQ(Mode(File), mode);
}
#endif

TEST_F(IniFileTest, FullDiskLeavesTheOldFile)
{
    const std::string expected = "; results\r\n[OTHER]\r\nWIN=99\r\n\r\n[SCORE]\r\n# kept as it "
                                 "is\r\nWIN=3\r\n  lose =  2  \r\nNOW=-1\r\n\r\n[LAST]\r\nX=1\r\n"
                                 "[SCORE2]\r\nK=1\r\n";
    for (const int64_t budget :
         {int64_t{0}, int64_t{5}, static_cast<int64_t>(expected.size()) - 1}) {
        SCOPED_TRACE(budget);
        WriteBytes(File, Fixture);
        IniFileTestHooks::failWriteAfterBytes = budget;
        TIniFile ini(File.string());
        EXPECT_EQ(WriteError(ini, "SCORE2", "K", 1), Refusal());
        EXPECT_EQ(ReadBytes(File), Fixture);
        EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));
    }
    // Exactly enough room.
    IniFileTestHooks::failWriteAfterBytes = static_cast<int64_t>(expected.size());
    TIniFile(File.string()).WriteInteger("SCORE2", "K", 1);
    EXPECT_EQ(ReadBytes(File), expected);
    EXPECT_EQ(IniFileTestHooks::failWriteAfterBytes, 0);
}

TEST_F(IniFileTest, BinaryGarbageIsReadAsMissingAndKept)
{
    std::mt19937 random(20240601);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random() & 0xFF);
    ASSERT_EQ(garbage.find("SCORE"), std::string::npos);
    WriteBytes(File, garbage);

    TIniFile ini(File.string());
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), Default);
    ini.WriteInteger("SCORE", "WIN", 3);
    const std::string written = ReadBytes(File);
    EXPECT_EQ(written.substr(0, garbage.size()), garbage);
    // The new section takes the first line end that the garbage happens to hold.
    EXPECT_TRUE(written.ends_with("[SCORE]\r\nWIN=3\r\n") ||
                written.ends_with("[SCORE]\nWIN=3\n") || written.ends_with("[SCORE]\rWIN=3\r"));
    EXPECT_LE(written.size(), garbage.size() + 2 + 16);
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 3);
}

TEST_F(IniFileTest, LargeFileIsHandledInOnePass)
{
    std::string content = "[SCORE]\n";
    for (int i = 0; i < 300000; ++i) {
        const std::string number = std::to_string(i);
        content.append("K").append(number).append("=").append(number).append("\n");
    }
    content += std::string(4 * 1024 * 1024, 'a') + "\n"; // one long line without "="
    content += "WIN=77\n";
    WriteBytes(File, content);

    TIniFile ini(File.string());
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 77);
    EXPECT_EQ(ini.ReadInteger("SCORE", "K299999", Default), 299999);
    ini.WriteInteger("SCORE", "WIN", 78);
    content.replace(content.size() - 3, 2, "78");
    EXPECT_EQ(ReadBytes(File), content);
}

// A file over the limit is read in parts: its values are the file's, never a silent 0 that would
// look like erased results. It is not rewritten; a write fails as for a read-only file.
TEST_F(IniFileTest, FileOverTheLimitIsReadInPartsAndNotRewritten)
{
    const std::string content =
        "\xEF\xBB\xBF[OTHER]\r\nWIN=1\r\n" + std::string(TIniFile::MaxFileBytes, '\n') +
        "long=" + std::string(200000, 'x') + "\n[SCORE]\nLOSE=3\r\nWIN = \"5\"\n[LAST]\nNOW=4";
    WriteBytes(File, content);
    TIniFile ini(File.string());
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 5);
    EXPECT_EQ(ini.ReadInteger("score", "LOSE", Default), 3);
    EXPECT_EQ(ini.ReadInteger("SCORE", "NOW", Default), Default);
    EXPECT_EQ(ini.ReadInteger("LAST", "NOW", Default), 4);
    EXPECT_EQ(ini.ReadInteger("OTHER", "WIN", Default), 1);
    const std::string_view keys[] = {"NOW", "win", "LOSE", "WIN"};
    EXPECT_EQ(ini.ReadIntegers("SCORE", keys, Default), (std::vector<int32_t>{Default, 5, 3, 5}));
    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 6), Refusal());
    EXPECT_EQ(ReadBytes(File), content);
}

TEST_F(IniFileTest, NonRegularFilesAreNeitherReadNorReplaced)
{
    fs::create_directory(File);
    TIniFile ini(File.string());
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), Default);
    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 1), Refusal());
    EXPECT_TRUE(fs::is_directory(File));

#ifdef _WIN32
    // A named pipe with a server waiting for a client must not block the read.
    const std::string name = "\\\\.\\pipe\\poramina-" + Folder.filename().string();
    const THandle server(CreateNamedPipeW(Utf16(name).c_str(), PIPE_ACCESS_DUPLEX,
                                          PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                          4096, 4096, 0, nullptr));
    ASSERT_TRUE(server.IsOpen());
    TIniFile pipe(name);
    EXPECT_EQ(pipe.ReadInteger("SCORE", "WIN", Default), Default);
    EXPECT_EQ(WriteError(pipe, "SCORE", "WIN", 1), name + " に書き込めません");
#else
    // A FIFO must not block the read.
    const fs::path fifo = Folder / "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    TIniFile pipe(fifo.string());
    EXPECT_EQ(pipe.ReadInteger("SCORE", "WIN", Default), Default);
    EXPECT_EQ(WriteError(pipe, "SCORE", "WIN", 1), fifo.string() + " に書き込めません");
    EXPECT_TRUE(fs::is_fifo(fifo));
#endif
}

// Symbolic links, owners and groups are POSIX matters: Wine shows a link as the file it names,
// and Windows keeps no owner in permission bits.
#ifndef _WIN32
struct TLinkCase
{
    const char* Name;
    // The link's target as written into the link: relative to the link's folder, or absolute
    // when it starts with "/", where "@" stands for the test's folder.
    const char* Target;
    bool TargetExists;
};

const TLinkCase LinkCases[] = {
    {"relative target in another folder", "elsewhere/real.ini", true},
    {"relative target going up first",
     "../"
     "FOLDER"
     "/elsewhere/real.ini",
     true},
    {"absolute target", "@/elsewhere/real.ini", true},
    {"target not there yet", "elsewhere/real.ini", false},
};

TEST_F(IniFileTest, SymbolicLinkWritesItsTargetAndStays)
{
    for (const TLinkCase& c : LinkCases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Folder / "elsewhere");
        fs::remove(File);
        fs::create_directories(Folder / "elsewhere");
        const fs::path real = Folder / "elsewhere" / "real.ini";
        if (c.TargetExists)
            WriteBytes(real, "[SCORE]\nWIN=1\n");
        std::string target = c.Target;
        if (target.starts_with("@"))
            target = Folder.string() + target.substr(1);
        if (const size_t at = target.find("FOLDER"); at != std::string::npos)
            target.replace(at, 6, Folder.filename().string());
        fs::create_symlink(target, File);

        TIniFile ini(File.string());
        ini.WriteInteger("SCORE", "WIN", 2);
        ini.WriteInteger("SCORE", "NOW", 3);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File)));
        EXPECT_EQ(fs::read_symlink(File).string(), target);
        EXPECT_EQ(ReadBytes(real), "[SCORE]\nWIN=2\nNOW=3\n");
        EXPECT_EQ(ini.ReadInteger("SCORE", "NOW", Default), 3);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"elsewhere", "score.ini"}));
        EXPECT_EQ(FolderEntries(Folder / "elsewhere"),
                  (std::vector<std::string>{".real.ini.lock", "real.ini"}));
    }
}

TEST_F(IniFileTest, ChainOfLinksEndsAtTheLastTarget)
{
    fs::create_directories(Folder / "a");
    fs::create_directories(Folder / "b");
    WriteBytes(Folder / "b" / "real.ini", "[SCORE]\r\nWIN=1\r\n");
    fs::create_symlink("../b/real.ini", Folder / "a" / "middle.ini");
    fs::create_symlink("a/middle.ini", File);
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 7);
    EXPECT_EQ(ReadBytes(Folder / "b" / "real.ini"), "[SCORE]\r\nWIN=7\r\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Folder / "a" / "middle.ini")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File)));
    EXPECT_EQ(FolderEntries(Folder / "a"), std::vector<std::string>{"middle.ini"});
    EXPECT_EQ(FolderEntries(Folder / "b"),
              (std::vector<std::string>{".real.ini.lock", "real.ini"}));
}

TEST_F(IniFileTest, LinkThatCannotBeFollowedIsRefusedAndKept)
{
    fs::create_symlink("loop.ini", File);
    fs::create_symlink("score.ini", Folder / "loop.ini");
    TIniFile ini(File.string());
    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 1), Refusal());
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), Default);
    EXPECT_EQ(fs::read_symlink(File), "loop.ini");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"loop.ini", "score.ini"}));

    // A read-only target is refused as a read-only file is, and the link stays.
    fs::remove(File);
    WriteBytes(Folder / "real.ini", Fixture);
    fs::permissions(Folder / "real.ini", fs::perms::owner_read);
    fs::create_symlink("real.ini", File);
    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 1), Refusal());
    EXPECT_EQ(ReadBytes(Folder / "real.ini"), Fixture);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File)));
}

TEST_F(IniFileTest, PermissionsOfALinkedFileAreKept)
{
    fs::create_directories(Folder / "elsewhere");
    const fs::path real = Folder / "elsewhere" / "real.ini";
    WriteBytes(real, "[SCORE]\nWIN=1\n");
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(real, mode);
    fs::create_symlink(real, File);
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(Mode(real), mode);
}

TEST_F(IniFileTest, RootKeepsTheOwnerAndGroupOfAnotherUsersFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    constexpr uid_t Owner = 4321;
    constexpr gid_t Group = 5432;
    ASSERT_EQ(chown(File.c_str(), Owner, Group), 0);
    fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write);
    // Through a link as well: the file it names keeps them.
    const fs::path link = Folder / "link.ini";
    fs::create_symlink(File, link);
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    TIniFile(link.string()).WriteInteger("SCORE", "NOW", 3);

    struct stat status
    {
    };
    ASSERT_EQ(stat(File.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Owner);
    EXPECT_EQ(status.st_gid, Group);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=2\nNOW=3\n");
}
#endif

TEST_F(IniFileTest, WhatADeadWriterLeftIsClearedByTheNextWrite)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    // A half-written temporary file and the lock file of a writer that was killed.
    WriteBytes(Folder / ".score.ini.tmp", "[SCORE]\nWI");
    WriteBytes(Folder / ".score.ini.lock", "");
    TIniFile ini(File.string());
    ini.WriteInteger("SCORE", "WIN", 2);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=2\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));

#ifndef _WIN32
    // A link planted under the temporary name is removed, not written through.
    const fs::path victim = Folder / "victim";
    WriteBytes(victim, "keep");
    fs::create_symlink(victim, Folder / ".score.ini.tmp");
    ini.WriteInteger("SCORE", "WIN", 3);
    EXPECT_EQ(ReadBytes(victim), "keep");
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=3\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini", "victim"}));
#endif
}

TEST_F(IniFileTest, UpdateReadsUnderTheLockAndSeesItsOwnWrites)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    TIniFile ini(File.string());
    {
        const TIniFile::TUpdate update(ini);
        EXPECT_TRUE(update.Holds());
        EXPECT_TRUE(fs::exists(Folder / ".score.ini.lock"));
        EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 1);
        ini.WriteInteger("SCORE", "WIN", 2);
        ini.WriteInteger("SCORE", "LOSE", 3);
        EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 2);
        EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=2\nLOSE=3\n");
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));

    // Without a folder there is no lock, and the writes fail as they would without an update.
    const fs::path lost = Folder / "missing" / "score.ini";
    TIniFile nowhere(lost.string());
    const TIniFile::TUpdate update(nowhere);
    EXPECT_FALSE(update.Holds());
    EXPECT_EQ(nowhere.ReadInteger("SCORE", "WIN", Default), Default);
    EXPECT_EQ(WriteError(nowhere, "SCORE", "WIN", 4), lost.string() + " に書き込めません");
}
// A second writer, on a thread of its own with an ini file object of its own, waits while an
// update holds the lock, and then starts from what the update left.
TEST_F(IniFileTest, WriterWaitsForTheUpdateThatHoldsTheLock)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    TIniFile first(File.string());
    std::thread second;
    {
        const TIniFile::TUpdate update(first);
        ASSERT_TRUE(update.Holds());
        second = std::thread([this] { TIniFile(File.string()).WriteInteger("SCORE", "NOW", 2); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=1\n");
        first.WriteInteger("SCORE", "WIN", 5);
    }
    second.join();
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=5\nNOW=2\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));
}

// Several keys as one change: one new content, applied key by key, and nothing of it when the
// write fails part way.
TEST_F(IniFileTest, SeveralKeysGoInOneReplacement)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n[OTHER]\nKEEP=1\n");
    TIniFile ini(File.string());
    const TIniFile::TKeyValue values[] = {{"WIN", 2}, {"NOW", 3}, {"WIN", 4}};
    IniFileTestHooks::failWriteAfterBytes = 10;
    EXPECT_THROW(ini.WriteIntegers("SCORE", values), EIniFileError);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=1\n[OTHER]\nKEEP=1\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));
    IniFileTestHooks::failWriteAfterBytes = -1;
    ini.WriteIntegers("SCORE", values);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=4\nNOW=3\n[OTHER]\nKEEP=1\n");
}

// An update that could not get the lock in time writes nothing, also once the lock is free: what
// it would write was not read under the lock.
TEST_F(IniFileTest, UpdateThatWaitedInVainWritesNothing)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    FileSystemTestHooks::lockWaitMilliseconds = 50;
    TIniFile ini(File.string());
    auto held = FileSystem::LockFile(FileSystem::FullPath(File.string()));
    ASSERT_NE(held, nullptr);
    const TIniFile::TUpdate update(ini);
    EXPECT_FALSE(update.Holds());
    held.reset();
    EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 2), Refusal());
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=1\n");
}

#ifndef _WIN32
// A file with two names stays one file: both names see the write.
TEST_F(IniFileTest, HardLinkedFileStaysOneFile)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    const fs::path other = Folder / "other.ini";
    fs::create_hard_link(File, other);
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 22);
    EXPECT_EQ(ReadBytes(other), "[SCORE]\nWIN=22\n");
    EXPECT_EQ(fs::hard_link_count(File), 2u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "other.ini", "score.ini"}));
    // A shorter content leaves nothing of the longer one behind it.
    TIniFile(other.string()).WriteInteger("SCORE", "WIN", 3);
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=3\n");
}

TEST_F(IniFileTest, ExtendedAttributesOfTheFileAreKept)
{
    WriteBytes(File, "[SCORE]\nWIN=1\n");
    if (setxattr(File.c_str(), "user.poramina", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes on this file system";
    TIniFile(File.string()).WriteInteger("SCORE", "WIN", 2);
    char value[16] = {};
    EXPECT_EQ(getxattr(File.c_str(), "user.poramina", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=2\n");
}
#endif

// A disk that fills up at any byte of a write in place (a file with two names) leaves the file
// byte for byte as it was, and nothing beside it.
TEST_F(IniFileTest, FullDiskDuringAWriteInPlaceLeavesTheFileAsItWas)
{
    const std::string before = "[SCORE]\r\nWIN=7\r\nLOSE=12\r\nNOW=-10\r\n";
    WriteBytes(File, before);
    const fs::path other = Folder / "other.ini";
    std::error_code error;
    fs::create_hard_link(File, other, error);
    if (error)
        GTEST_SKIP() << "no hard links here: " << error.message();
    const TIniFile::TKeyValue results[] = {{"LOSE", 13}, {"NOW", 1}, {"LSTREAK", 10}};
    const std::vector<std::string> entries = {".score.ini.lock", "other.ini", "score.ini"};
    int refused = 0;
    for (int64_t budget = 0;; ++budget) {
        SCOPED_TRACE("room for " + std::to_string(budget) + " bytes");
        IniFileTestHooks::failWriteAfterBytes = budget;
        try {
            TIniFile(File.string()).WriteIntegers("SCORE", results);
            break;
        } catch (const EIniFileError&) {
            ++refused;
        }
        ASSERT_EQ(ReadBytes(File), before);
        ASSERT_EQ(Entries(), entries); // the lock file stays, as after every write
    }
    IniFileTestHooks::failWriteAfterBytes = -1;
    EXPECT_EQ(ReadBytes(other), "[SCORE]\r\nWIN=7\r\nLOSE=13\r\nNOW=1\r\nLSTREAK=10\r\n");
    EXPECT_EQ(Entries(), entries);
    // The journal and then the file itself ran out of room along the way.
    EXPECT_GT(refused, static_cast<int>(2 * before.size()));
}

// UTF-16 bytes with the byte order mark, from a UTF-16 literal.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Notepad's "Unicode": the file reads as its text and is written back in UTF-16, each byte of
// what the write does not touch as it was, a character beyond the first plane included.
TEST_F(IniFileTest, Utf16FileIsReadAndWrittenInItsEncoding)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
        WriteBytes(File,
                   Utf16Bytes(u"; \u6210\u7e3e \U0001D11E\r\n[SCORE]\r\nWIN=5\r\n", bigEndian));
        TIniFile ini(File.string());
        EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 5);
        ini.WriteInteger("SCORE", "WIN", 6);
        ini.WriteInteger("SCORE", "LOSE", -2);
        EXPECT_EQ(
            ReadBytes(File),
            Utf16Bytes(u"; \u6210\u7e3e \U0001D11E\r\n[SCORE]\r\nWIN=6\r\nLOSE=-2\r\n", bigEndian));
        EXPECT_EQ(ini.ReadInteger("SCORE", "LOSE", Default), -2);
    }
    // What is not whole UTF-16 stays the bytes it was: an odd length.
    const std::string odd = Utf16Bytes(u"[SCORE]\r\nWIN=5\r\n", false) + "x";
    WriteBytes(File, odd);
    TIniFile ini(File.string());
    EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), Default);
}

// UTF-16 bytes without a byte order mark.
std::string Utf16Unmarked(std::u16string_view text, bool bigEndian)
{
    return Utf16Bytes(text, bigEndian).substr(2);
}

// Files as players and their tools leave them. Each is either read and written back in its own
// encoding, or, where its encoding cannot be told whole, kept byte for byte and refused.
struct TMadeFileCase
{
    const char* Name;
    std::string Before;
    int32_t ExpectedWin; // what "WIN" of "SCORE" reads
    std::string After;   // after "WIN" = 11; empty: the write is refused
};

const TMadeFileCase MadeFileCases[] = {
    {"UTF-16 of an odd length", Utf16Bytes(u"[SCORE]\r\nWIN=5\r\n", false) + "x", Default, ""},
    {"UTF-16 with a lone surrogate", Utf16Bytes(u"[SCORE]\r\nWIN=5\r\n;\xD800\r\n", true), Default,
     ""},
    {"UTF-16 without a mark", Utf16Unmarked(u"; \u6210\u7e3e\r\n[SCORE]\r\nWIN=5\r\n", false), 5,
     Utf16Unmarked(u"; \u6210\u7e3e\r\n[SCORE]\r\nWIN=11\r\n", false)},
    {"big-endian UTF-16 without a mark", Utf16Unmarked(u"[SCORE]\nWIN=5", true), 5,
     Utf16Unmarked(u"[SCORE]\nWIN=11", true)},
    {"UTF-16 without a mark of an odd length", Utf16Unmarked(u"[SCORE]\nWIN=5\n", false) + "\n",
     Default, ""},
    {"a value followed by a NUL", "[SCORE]\r\nWIN=10\0\r\nNOW=2\r\n"s, 10,
     "[SCORE]\r\nWIN=11\0\r\nNOW=2\r\n"s},
    {"an end of NULs", "[SCORE]\nNOW=2\nWIN=10"s + std::string(12, '\0'), 10,
     "[SCORE]\nNOW=2\nWIN=11"s + std::string(12, '\0')},
    {"UTF-16 with an end of NUL characters", Utf16Bytes(u"[SCORE]\nWIN=10\0\0\0"sv, false), 10,
     Utf16Bytes(u"[SCORE]\nWIN=11\0\0\0"sv, false)},
    // The new section after it would make the file look like big-endian UTF-16 without a mark.
    {"a file of one NUL", "\0"s, Default, ""},
    // Beyond 32 bits the value breaks the integer rule: it reads as the default, and the game
    // counts on from 0 over it, as it does over letters.
    {"a value beyond 32 bits", "[SCORE]\nWIN=99999999999\n", Default, "[SCORE]\nWIN=11\n"},
};

TEST_F(IniFileTest, FilesPlayersMakeStayReadableAndInOneEncoding)
{
    for (const TMadeFileCase& c : MadeFileCases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(File, c.Before);
        TIniFile ini(File.string());
        EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), c.ExpectedWin);
        if (c.After.empty()) {
            EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 11), Refusal());
            EXPECT_EQ(ReadBytes(File), c.Before);
        } else {
            EXPECT_EQ(WriteError(ini, "SCORE", "WIN", 11), "");
            EXPECT_EQ(ReadBytes(File), c.After);
            EXPECT_EQ(ini.ReadInteger("SCORE", "WIN", Default), 11);
        }
        EXPECT_EQ(Entries(), (std::vector<std::string>{".score.ini.lock", "score.ini"}));
    }
}
} // namespace
