// Writes of the results file that the system refuses: a file or folder of another user, a file
// system mounted read-only, a disk with no room left, a file size limit; and the writes that a
// folder shared by several users must let through. Every writer must raise
// "<full path> に書き込めません" and leave the file exactly as it was, with no stray file beside
// it; once the fault is gone the same writes go through.
//
// Each case runs in a child process, which may change its user, mount a small file system in a
// namespace of its own or lower its limits without touching the test process.

#include "ChildProcess.h"
#include "Score.h"
#include "StoredScore.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Journal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr uid_t Root = 0;
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

const std::string Initial = "; results of poramina\n[SCORE]\nWIN=12\nLOSE=7\nWSTREAK=4\n"
                            "LSTREAK=3\nNOW=-2\n\n[OTHER]\nKEEP=1\n";
const std::string Written = "; results of poramina\n[SCORE]\nWIN=0\nLOSE=0\nWSTREAK=0\n"
                            "LSTREAK=0\nNOW=0\n\n[OTHER]\nKEEP=1\n";
const std::string WrittenFromNothing = "[SCORE]\nWIN=0\nWSTREAK=0\nNOW=0\nLOSE=0\nLSTREAK=0\n";

// The folder's entries but the lock file, which stays beside the file once a writer has made it,
// whether the write then went through or not.
std::string Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename() != ".score.ini.lock")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// Loads the record and runs the three writers one after the other: a win, a loss and erasing.
// Gives what each raised ("" when it went through), then the file's bytes and the folder's
// entries as they are afterwards.
std::vector<std::string> TryEveryWriter(const fs::path& file)
{
    std::vector<std::string> seen;
    auto score = LoadScore(file.string());
    const auto attempt = [&seen](auto&& write) {
        try {
            write();
            seen.push_back("");
        } catch (const EIniFileError& error) {
            seen.push_back(error.what());
        }
    };
    attempt([&] { RecordWin(*score, file.string()); });
    attempt([&] { RecordLoss(*score, file.string()); });
    attempt([&] { EraseScore(score, file.string()); });
    seen.push_back(ReadBytes(file));
    seen.push_back(Listing(file.parent_path()));
    return seen;
}

constexpr size_t TriedFields = 5;

class ResultsFileFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        Folder = fs::temp_directory_path() /
                 ("poramina-faults-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        fs::permissions(Folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        File = Folder / "score.ini";
    }

    void TearDown() override
    {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(Folder, error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(Folder, error);
    }

    std::string Refusal() const { return File.string() + " に書き込めません"; }

    // The three writers were all refused, and the folder holds what it held before.
    void ExpectRefused(const std::vector<std::string>& seen, const std::string& bytes,
                       const std::string& listing, size_t first = 0) const
    {
        ASSERT_GE(seen.size(), first + TriedFields);
        EXPECT_EQ(seen[first + 0], Refusal()) << "win";
        EXPECT_EQ(seen[first + 1], Refusal()) << "loss";
        EXPECT_EQ(seen[first + 2], Refusal()) << "erase";
        EXPECT_EQ(seen[first + 3], bytes) << "file content";
        EXPECT_EQ(seen[first + 4], listing) << "folder";
    }

    void ExpectWritten(const std::vector<std::string>& seen, const std::string& bytes,
                       size_t first = 0) const
    {
        ASSERT_GE(seen.size(), first + TriedFields);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(seen[first + i], "") << "writer " << i;
        EXPECT_EQ(seen[first + 3], bytes) << "file content";
        EXPECT_EQ(seen[first + 4], "score.ini") << "folder";
    }

    fs::path Folder;
    fs::path File;
};

// A file system of its own at Target, seen only by this process: false when the machine does not
// allow it (no privilege for a mount namespace).
bool MountPrivateTmpfs(const fs::path& target, const char* options, std::string& why)
{
    if (unshare(CLONE_NEWNS) != 0) {
        why = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("making mounts private: ") + std::strerror(errno);
        return false;
    }
    if (mount("tmpfs", target.c_str(), "tmpfs", 0, options) != 0) {
        why = std::string("mount tmpfs: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Writes 4 KiB blocks into a new file until the file system says it is full.
bool FillUp(const fs::path& filler)
{
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const std::string block(4096, 'x');
    int blocks = 0;
    while (write(fd, block.data(), block.size()) > 0)
        ++blocks;
    const bool full = errno == ENOSPC && blocks > 0;
    close(fd);
    return full;
}

// --- another user --------------------------------------------------------------------------

// How the child takes on the other user: entirely, or only as its effective user (as a program
// running set-user-ID would).
enum class TBecome { RealAndEffective, EffectiveOnly };

struct TOwnership
{
    const char* Name;
    bool FileExists;
    uid_t FileOwner;
    mode_t FileMode;
    uid_t FolderOwner;
    mode_t FolderMode;
    bool Refused;
};

const TOwnership Ownerships[] = {
    {"FileOfAnotherUser", true, Root, 0644, Nobody, 0755, true},
    {"FolderOfAnotherUser", true, Nobody, 0644, Root, 0755, true},
    {"OwnFileWithoutWriteBit", true, Nobody, 0444, Nobody, 0755, true},
    {"NoFileInOwnFolderWithoutWriteBit", false, Nobody, 0, Nobody, 0555, true},
    {"NoFileInFolderOfAnotherUser", false, Nobody, 0, Root, 0755, true},
    {"OwnFileInOwnFolder", true, Nobody, 0644, Nobody, 0755, false},
    {"NoFileInOwnFolder", false, Nobody, 0, Nobody, 0755, false},
};

void PrintTo(const TOwnership& own, std::ostream* out)
{
    *out << own.Name;
}

void PrintTo(TBecome become, std::ostream* out)
{
    *out << (become == TBecome::RealAndEffective ? "real and effective user" : "effective user");
}

class AnotherUser : public ResultsFileFaults,
                    public ::testing::WithParamInterface<std::tuple<TOwnership, TBecome>>
{
};

TEST_P(AnotherUser, WritesFollowWhatTheUserMayDo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const auto& [own, become] = GetParam();
    if (own.FileExists) {
        WriteBytes(File, Initial);
        ASSERT_EQ(chown(File.c_str(), own.FileOwner, own.FileOwner == Root ? 0 : NoGroup), 0);
        ASSERT_EQ(chmod(File.c_str(), own.FileMode), 0);
    }
    ASSERT_EQ(chown(Folder.c_str(), own.FolderOwner, own.FolderOwner == Root ? 0 : NoGroup), 0);
    ASSERT_EQ(chmod(Folder.c_str(), own.FolderMode), 0);

    const TChildResult child = RunInChild([&, become = become] {
        if (become == TBecome::RealAndEffective) {
            if (setgroups(0, nullptr) != 0 || setgid(NoGroup) != 0 || setuid(Nobody) != 0)
                return std::vector<std::string>{"cannot become nobody"};
        } else if (setegid(NoGroup) != 0 || seteuid(Nobody) != 0) {
            return std::vector<std::string>{"cannot become nobody"};
        }
        return TryEveryWriter(File);
    });
    ASSERT_TRUE(child.ExitedCleanly()) << (child.Fields.empty() ? "" : child.Fields[0]);
    ASSERT_EQ(child.Fields.size(), TriedFields) << child.Fields[0];

    const std::string before = own.FileExists ? Initial : "";
    if (own.Refused)
        ExpectRefused(child.Fields, before, own.FileExists ? "score.ini" : "");
    else
        ExpectWritten(child.Fields, own.FileExists ? Written : WrittenFromNothing);
    if (own.FileExists && own.Refused) {
        struct stat status
        {
        };
        ASSERT_EQ(stat(File.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, own.FileOwner) << "the file was replaced by another user's";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ownerships, AnotherUser,
    ::testing::Combine(::testing::ValuesIn(Ownerships),
                       ::testing::Values(TBecome::RealAndEffective, TBecome::EffectiveOnly)),
    [](const ::testing::TestParamInfo<AnotherUser::ParamType>& info) {
        return std::string(std::get<0>(info.param).Name) +
               (std::get<1>(info.param) == TBecome::RealAndEffective ? "_AsUser" : "_AsEuid");
    });

// --- folders shared by several users ----------------------------------------------------------

constexpr uid_t Stranger = 4321; // a third user, neither the player nor root

bool SetAcl(const fs::path& path, const char* entries)
{
    const std::string command = "setfacl -m " + std::string(entries) + " '" + path.string() + "'";
    return std::system(command.c_str()) == 0;
}

bool HasAccessList(const fs::path& path)
{
    return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

// A shared folder set up by root, written by nobody. Set returns "" or why it cannot be made.
struct TSharedFolder
{
    const char* Name;
    std::function<std::string(const fs::path& folder, const fs::path& file)> Set;
    bool Refused;
    const char* Listing;   // the folder's entries afterwards
    const char* WrittenTo; // where the results end up, relative to the folder
    uid_t OwnerAfterwards; // of WrittenTo
};

std::string StickyFolder(const fs::path& folder)
{
    if (chown(folder.c_str(), Root, 0) != 0 || chmod(folder.c_str(), 01777) != 0)
        return "cannot make the folder sticky";
    return "";
}

// The player's own file in a folder of its own, reached through a link in the sticky folder.
std::string LinkToOwnFile(const fs::path& folder, const fs::path& file, uid_t linkOwner)
{
    const fs::path home = folder / "home";
    fs::create_directory(home);
    WriteBytes(home / "mine.ini", Initial);
    fs::create_symlink(home / "mine.ini", file);
    if (chown(home.c_str(), Nobody, NoGroup) != 0 ||
        chown((home / "mine.ini").c_str(), Nobody, NoGroup) != 0 ||
        lchown(file.c_str(), linkOwner, linkOwner) != 0)
        return "cannot give the files away";
    return StickyFolder(folder);
}

const TSharedFolder SharedFolders[] = {
    {"StickyFolderFileWritableByAll",
     [](const fs::path& folder, const fs::path& file) {
         WriteBytes(file, Initial);
         chmod(file.c_str(), 0666);
         return StickyFolder(folder);
     },
     false, "score.ini", "score.ini", Root},
    {"FileSharedByAccessList",
     [](const fs::path& folder, const fs::path& file) -> std::string {
         WriteBytes(file, Initial);
         chmod(file.c_str(), 0640);
         if (!SetAcl(folder, "u:nobody:rwx") || !SetAcl(file, "u:nobody:rw"))
             return "setfacl failed (acl not installed, or no access lists here)";
         return "";
     },
     false, "score.ini", "score.ini", Root},
    {"LeftoverTemporaryFileOfAnotherUser",
     [](const fs::path& folder, const fs::path& file) {
         WriteBytes(file, Initial);
         chown(file.c_str(), Nobody, NoGroup);
         WriteBytes(folder / ".score.ini.tmp", "[SCORE]\nWI");
         return StickyFolder(folder);
     },
     false, ".score.ini.tmp score.ini", "score.ini", Nobody},
    {"LinkPlantedByAnotherUser",
     [](const fs::path& folder, const fs::path& file) {
         return LinkToOwnFile(folder, file, Stranger);
     },
     true, "home score.ini", "home/mine.ini", Nobody},
    {"LinkOfTheFolderOwner",
     [](const fs::path& folder, const fs::path& file) { return LinkToOwnFile(folder, file, Root); },
     false, "home score.ini", "home/mine.ini", Nobody},
};

void PrintTo(const TSharedFolder& shared, std::ostream* out)
{
    *out << shared.Name;
}

class SharedFolder : public ResultsFileFaults, public ::testing::WithParamInterface<TSharedFolder>
{
};

TEST_P(SharedFolder, PlayerWritesWhatItMayAndNothingElse)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const TSharedFolder& shared = GetParam();
    const std::string why = shared.Set(Folder, File);
    if (!why.empty())
        GTEST_SKIP() << why;
    const bool hadAccessList = HasAccessList(File);

    const TChildResult child = RunInChild([&] {
        if (setgroups(0, nullptr) != 0 || setgid(NoGroup) != 0 || setuid(Nobody) != 0)
            return std::vector<std::string>{"cannot become nobody"};
        return TryEveryWriter(File);
    });
    ASSERT_TRUE(child.ExitedCleanly()) << (child.Fields.empty() ? "" : child.Fields[0]);
    ASSERT_EQ(child.Fields.size(), TriedFields) << child.Fields[0];
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(child.Fields[i], shared.Refused ? Refusal() : "") << "writer " << i;
    const fs::path target = Folder / shared.WrittenTo;
    EXPECT_EQ(ReadBytes(target), shared.Refused ? Initial : Written);
    EXPECT_EQ(Listing(Folder), shared.Listing);
    struct stat status
    {
    };
    ASSERT_EQ(lstat(target.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_uid, shared.OwnerAfterwards);
    EXPECT_EQ(HasAccessList(target), hadAccessList) << "the access list was lost";
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedFolder, ::testing::ValuesIn(SharedFolders),
                         [](const ::testing::TestParamInfo<TSharedFolder>& info) {
                             return std::string(info.param.Name);
                         });

// --- a journal of another user in a sticky folder ------------------------------------------

// What a stranger's write in place left: its journal, which the player may neither remove nor
// write. It holds a write of ".. KEEP=2", and either fits the file (the stranger's write was cut
// short) or not.
struct TForeignJournal
{
    const char* Name;
    mode_t FileMode;       // of the file, which root owns
    std::string JournalOf; // the old content in the journal
    bool Torn;             // the journal is cut short
    bool Applied;          // the stranger's write is finished before the player's
};

std::string WithKeepTwo(std::string text)
{
    text.replace(text.find("KEEP=1"), 6, "KEEP=2");
    return text;
}

const std::string Older = "; results of poramina\n[SCORE]\nWIN=11\nLOSE=7\nWSTREAK=4\n"
                          "LSTREAK=3\nNOW=-2\n\n[OTHER]\nKEEP=1\n";

const TForeignJournal ForeignJournals[] = {
    // The stranger may write the file: a write cut short is finished.
    {"UnfinishedWriteIsFinished", 0666, Initial, false, true},
    // The file holds newer results than the journal's: it is never applied.
    {"StaleJournalIsNeverApplied", 0666, Older, false, false},
    {"TornJournalIsDropped", 0666, Initial, true, false},
    // The stranger may not write the file (nobody may, through its access list): what the journal
    // says is no write of the file.
    {"JournalOfAUserWhoMayNotWriteIsIgnored", 0640, Initial, false, false},
};

void PrintTo(const TForeignJournal& journal, std::ostream* out)
{
    *out << journal.Name;
}

class ForeignJournal : public ResultsFileFaults,
                       public ::testing::WithParamInterface<TForeignJournal>
{
};

TEST_P(ForeignJournal, NeverBlocksAndNeverOverwritesNewerResults)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as other users";
    const TForeignJournal& foreign = GetParam();
    WriteBytes(File, Initial);
    ASSERT_EQ(chmod(File.c_str(), foreign.FileMode), 0);
    if (foreign.FileMode == 0640 && !SetAcl(File, "u:nobody:rw"))
        GTEST_SKIP() << "setfacl failed (acl not installed, or no access lists here)";
    ASSERT_EQ(StickyFolder(Folder), "");
    const fs::path journal = Folder / ".score.ini.journal";
    std::string bytes = Journal::Encode(foreign.JournalOf, WithKeepTwo(foreign.JournalOf));
    if (foreign.Torn)
        bytes.resize(bytes.size() - 3);
    WriteBytes(journal, bytes);
    ASSERT_EQ(chown(journal.c_str(), Stranger, Stranger), 0);
    ASSERT_EQ(chmod(journal.c_str(), 0644), 0);

    const TChildResult child = RunInChild([&] {
        if (setgroups(0, nullptr) != 0 || setgid(NoGroup) != 0 || setuid(Nobody) != 0)
            return std::vector<std::string>{"cannot become nobody"};
        std::vector<std::string> seen{TIniFile(File.string()).ReadInteger("OTHER", "KEEP", 0) == 2
                                          ? "read the journal"
                                          : "read the file"};
        for (std::string& field : TryEveryWriter(File))
            seen.push_back(std::move(field));
        return seen;
    });
    ASSERT_TRUE(child.ExitedCleanly()) << (child.Fields.empty() ? "" : child.Fields[0]);
    ASSERT_EQ(child.Fields.size(), 1 + TriedFields) << child.Fields[0];
    EXPECT_EQ(child.Fields[0], foreign.Applied ? "read the journal" : "read the file");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(child.Fields[1 + i], "") << "writer " << i;
    EXPECT_EQ(child.Fields[4], foreign.Applied ? WithKeepTwo(Written) : Written);
    // The player could not remove it; nothing of the player's own stays.
    EXPECT_EQ(child.Fields[5], ".score.ini.journal score.ini");
    EXPECT_EQ(ReadBytes(journal), bytes);

    // Root, who may remove it, never applies it over the newer results either.
    TIniFile(File.string()).WriteInteger("OTHER", "KEEP", 3);
    EXPECT_EQ(Listing(Folder), "score.ini");
    EXPECT_EQ(TIniFile(File.string()).ReadInteger("SCORE", "WIN", -1), 0);
}

INSTANTIATE_TEST_SUITE_P(Sticky, ForeignJournal, ::testing::ValuesIn(ForeignJournals),
                         [](const ::testing::TestParamInfo<TForeignJournal>& info) {
                             return std::string(info.param.Name);
                         });

// --- the disk and the file system ------------------------------------------------------------

TEST_F(ResultsFileFaults, FullDiskRefusesEveryWriterUntilThereIsRoomAgain)
{
    const TChildResult child = RunInChild([this] {
        std::string why;
        if (!MountPrivateTmpfs(Folder, "size=64k,mode=0755", why))
            return std::vector<std::string>{"skip", why};
        WriteBytes(File, Initial);
        const fs::path filler = Folder / "filler";
        if (!FillUp(filler))
            return std::vector<std::string>{"could not fill the disk"};
        std::vector<std::string> seen = TryEveryWriter(File);
        fs::remove(filler);
        for (std::string& field : TryEveryWriter(File))
            seen.push_back(std::move(field));
        return seen;
    });
    ASSERT_TRUE(child.ExitedCleanly()) << (child.Fields.empty() ? "" : child.Fields[0]);
    if (child.Fields.size() == 2 && child.Fields[0] == "skip")
        GTEST_SKIP() << child.Fields[1];
    ASSERT_EQ(child.Fields.size(), 2 * TriedFields) << child.Fields[0];
    ExpectRefused(child.Fields, Initial, "filler score.ini");
    ExpectWritten(child.Fields, Written, TriedFields);
}

TEST_F(ResultsFileFaults, ReadOnlyFileSystemRefusesEveryWriterUntilRemountedWritable)
{
    const TChildResult child = RunInChild([this] {
        std::string why;
        if (!MountPrivateTmpfs(Folder, "size=64k,mode=0755", why))
            return std::vector<std::string>{"skip", why};
        WriteBytes(File, Initial);
        if (mount("tmpfs", Folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::vector<std::string>{"remount read-only failed"};
        std::vector<std::string> seen = TryEveryWriter(File);
        if (mount("tmpfs", Folder.c_str(), "tmpfs", MS_REMOUNT, nullptr) != 0)
            return std::vector<std::string>{"remount writable failed"};
        for (std::string& field : TryEveryWriter(File))
            seen.push_back(std::move(field));
        return seen;
    });
    ASSERT_TRUE(child.ExitedCleanly()) << (child.Fields.empty() ? "" : child.Fields[0]);
    if (child.Fields.size() == 2 && child.Fields[0] == "skip")
        GTEST_SKIP() << child.Fields[1];
    ASSERT_EQ(child.Fields.size(), 2 * TriedFields) << child.Fields[0];
    ExpectRefused(child.Fields, Initial, "score.ini");
    ExpectWritten(child.Fields, Written, TriedFields);
}

// A limit on the size of files the process may write stops the temporary file part way, as a
// full disk would, and needs no privilege.
TEST_F(ResultsFileFaults, FileSizeLimitRefusesEveryWriterUntilRaised)
{
    WriteBytes(File, Initial);
    const TChildResult child = RunInChild([this] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::vector<std::string>{"getrlimit failed"};
        const rlim_t hard = limit.rlim_max;
        limit.rlim_cur = 32; // a part of the file only
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::vector<std::string>{"setrlimit failed"};
        std::vector<std::string> seen = TryEveryWriter(File);
        limit.rlim_cur = hard;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::vector<std::string>{"setrlimit failed"};
        for (std::string& field : TryEveryWriter(File))
            seen.push_back(std::move(field));
        return seen;
    });
    ASSERT_TRUE(child.ExitedCleanly()) << (child.Fields.empty() ? "" : child.Fields[0]);
    ASSERT_EQ(child.Fields.size(), 2 * TriedFields) << child.Fields[0];
    ExpectRefused(child.Fields, Initial, "score.ini");
    ExpectWritten(child.Fields, Written, TriedFields);
}
} // namespace
