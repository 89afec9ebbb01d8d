// The game with a results file that cannot be written: a read-only file, a read-only folder (with
// and without a file in it), a full disk (the write seam of the ini file, and a real small file
// system filled up), a file system mounted read-only. Through the window's own input, routed by
// the application object as on screen: each failed write shows the error box naming the file,
// after the win or dead-end box where there is one; the file stays as it was; and the game goes
// on. Once the fault is gone, the next result is written with the counts kept in memory; with the
// fault back, a close that cannot write its loss leaves the window open.

#include "PlayDriver.h"
#include "StoredScore.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {
// Whether main could give the process mounts of its own, and why not.
bool PrivateMounts = false;
std::string NoPrivateMounts;

enum class TFault { ReadOnlyFile, ReadOnlyFolder, FullDiskSeam, FullDisk, ReadOnlyFileSystem };

struct TFaultCase
{
    const char* Name;
    TFault Fault;
    bool FileAtStart;
};

const TFaultCase FaultCases[] = {
    {"ReadOnlyFile", TFault::ReadOnlyFile, true},
    {"ReadOnlyFolder", TFault::ReadOnlyFolder, true},
    {"ReadOnlyFolderAtFirstStart", TFault::ReadOnlyFolder, false},
    {"FullDiskThroughTheWriteSeam", TFault::FullDiskSeam, true},
    {"FullDisk", TFault::FullDisk, true},
    {"ReadOnlyFileSystem", TFault::ReadOnlyFileSystem, true},
};

void PrintTo(const TFaultCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

bool NeedsMount(TFault Fault)
{
    return Fault == TFault::FullDisk || Fault == TFault::ReadOnlyFileSystem;
}

const TStored AtStart{12, 7, 4, 3, -2};

std::string Render(const TStored& s)
{
    return RenderStored(s, "results");
}

std::string Seen(const std::vector<TSeenRequest>& Requests)
{
    std::string out;
    for (const TSeenRequest& r : Requests)
        out +=
            (r.Kind == TSeenKind::Dialog ? "[dialog " : "[box ") + r.Caption + ": " + r.Text + "]";
    return out.empty() ? "(nothing)" : out;
}

class WindowWithFailingResultsFile : public ::testing::TestWithParam<TFaultCase>
{
protected:
    void SetUp() override
    {
        const TFaultCase& c = GetParam();
        if (NeedsMount(c.Fault) && !PrivateMounts)
            GTEST_SKIP() << "no mounts of our own here: " << NoPrivateMounts;
        Folder = fs::temp_directory_path() /
                 ("poramina-window-faults-" + std::to_string(getpid()) + "-" + c.Name);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        if (NeedsMount(c.Fault)) {
            ASSERT_EQ(mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=64k,mode=0755"), 0)
                << std::strerror(errno);
            Mounted = true;
        }
        File = Folder / "score.ini";
        if (c.FileAtStart)
            WriteBytes(File, Render(AtStart));
        SetExecutableFolder(Folder.string() + "/");
        Form = std::make_unique<TForm1>();
        Form->show();
    }

    void TearDown() override
    {
        Form.reset();
        SetExecutableFolder({});
        IniFileTestHooks::failWriteAfterBytes = -1;
        std::error_code error;
        if (Mounted)
            umount2(Folder.c_str(), MNT_DETACH);
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(Folder, error);
    }

    void Apply()
    {
        switch (GetParam().Fault) {
        case TFault::ReadOnlyFile:
            ASSERT_EQ(chmod(File.c_str(), 0444), 0);
            break;
        case TFault::ReadOnlyFolder:
            ASSERT_EQ(chmod(Folder.c_str(), 0555), 0);
            break;
        case TFault::FullDiskSeam:
            IniFileTestHooks::failWriteAfterBytes = 0;
            break;
        case TFault::FullDisk: {
            const int fd = open((Folder / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            const std::string block(4096, 'x');
            while (write(fd, block.data(), block.size()) > 0) {
            }
            const int reason = errno;
            close(fd);
            ASSERT_EQ(reason, ENOSPC);
            break;
        }
        case TFault::ReadOnlyFileSystem:
            ASSERT_EQ(mount("tmpfs", Folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
            break;
        }
    }

    void Lift()
    {
        switch (GetParam().Fault) {
        case TFault::ReadOnlyFile:
            ASSERT_EQ(chmod(File.c_str(), 0644), 0);
            break;
        case TFault::ReadOnlyFolder:
            ASSERT_EQ(chmod(Folder.c_str(), 0755), 0);
            break;
        case TFault::FullDiskSeam:
            IniFileTestHooks::failWriteAfterBytes = -1;
            break;
        case TFault::FullDisk:
            fs::remove(Folder / "filler");
            break;
        case TFault::ReadOnlyFileSystem:
            ASSERT_EQ(mount("tmpfs", Folder.c_str(), "tmpfs", MS_REMOUNT, nullptr), 0)
                << std::strerror(errno);
            break;
        }
    }

    std::string FileAtStart() const
    {
        return GetParam().FileAtStart ? Render(AtStart) : std::string();
    }

    const TCells& Cells() const { return Form->Game().Board()->Cells(); }

    // A left click on a tile, pressed and released on a pixel of its top surface.
    void Click(const TXYZ& Tile)
    {
        const auto point = PointOnTile(Cells(), Tile, Random);
        ASSERT_TRUE(point.has_value()) << "no pixel shows the tile";
        SendMouse(*Form, QEvent::MouseButtonPress, Qt::LeftButton, *point);
        SendMouse(*Form, QEvent::MouseButtonRelease, Qt::LeftButton, *point);
    }

    void RemovePair(const TXYZ& A, const TXYZ& B)
    {
        Click(A);
        Click(B);
    }

    TDealTrace DealOf(int32_t Number) const
    {
        TBoard board;
        board.LoadFromFile("dragon.pzl");
        TDealTrace trace;
        board.Deal(Number, &trace);
        return trace;
    }

    // Plays the deal order up to its last pair, which is left for the caller.
    void PlayAllButTheLastPair(const TDealTrace& Trace)
    {
        for (size_t i = 0; i + 1 < Trace.Pairs.size(); ++i) {
            RemovePair(Trace.Pairs[i].First, Trace.Pairs[i].Second);
            ASSERT_EQ(Form->Game().Board()->Count(), TileCount - 2 * static_cast<int32_t>(i + 1));
        }
    }

    // Free pairs in random order, worked out on a copy of the cells, until none is left; an empty
    // list when that clears the board instead.
    std::vector<std::pair<TXYZ, TXYZ>> PairsToADeadEnd(TCells Cells, uint32_t Seed) const
    {
        std::mt19937 random(Seed);
        std::vector<std::pair<TXYZ, TXYZ>> order;
        for (auto pairs = FreePairs(Cells); !pairs.empty(); pairs = FreePairs(Cells)) {
            const auto& [a, b] = pairs[random() % pairs.size()];
            order.emplace_back(a, b);
            Cells[CellIndex(a.X, a.Y, a.Z)] = 0;
            Cells[CellIndex(b.X, b.Y, b.Z)] = 0;
        }
        return NonzeroCells(Cells) == 0 ? decltype(order){} : order;
    }

    std::string Refusal() const { return File.string() + " に書き込めません"; }

    fs::path Folder;
    fs::path File;
    bool Mounted = false;
    std::unique_ptr<TForm1> Form;
    TStandInPlayer Player;
    std::mt19937 Random{20240611};
};

TEST_P(WindowWithFailingResultsFile, EveryFailedWriteIsShownAndTheGameGoesOn)
{
    const TStored loaded = GetParam().FileAtStart ? AtStart : TStored{};
    ASSERT_EQ(StoredOf(Form->Game().Score()), loaded);
    Apply();
    ASSERT_EQ(Form->Game().ScoreFile(), File.string());
    const TSeenRequest error = ErrorBox(Refusal());

    // A won game: the win box, then the error box; the board is gone as after any win.
    Player.NumberEntries = {"4711"};
    SendCommand(Form->S1);
    ASSERT_EQ(Seen(Player.Take()), Seen({NumberDialogSeen}));
    ASSERT_NE(Form->Game().Board(), nullptr);
    ASSERT_EQ(Form->Game().GameNumber(), 4711);
    const TDealTrace first = DealOf(4711);
    ASSERT_NO_FATAL_FAILURE(PlayAllButTheLastPair(first));
    ASSERT_EQ(Seen(Player.Take()), Seen({}));
    ASSERT_NO_FATAL_FAILURE(RemovePair(first.Pairs.back().First, first.Pairs.back().Second));
    EXPECT_EQ(Seen(Player.Take()), Seen({WinBox, error}));
    EXPECT_EQ(Form->Game().Board(), nullptr);
    EXPECT_TRUE(Form->U1->isEnabled());
    EXPECT_EQ(StoredOf(Form->Game().Score()), AfterWin(loaded));
    EXPECT_EQ(Form->Game().Score().SinceStartWins, 1);
    EXPECT_EQ(ReadBytes(File), FileAtStart());

    // The next game starts without a question, since there is no board.
    SendCommand(Form->N1);
    ASSERT_EQ(Seen(Player.Take()), Seen({}));
    ASSERT_NE(Form->Game().Board(), nullptr);
    const int32_t second = Form->Game().GameNumber();

    // A dead end: its box, then the error box; the board stays, undo works.
    std::vector<std::pair<TXYZ, TXYZ>> toDeadEnd;
    for (uint32_t seed = 1; toDeadEnd.empty(); ++seed)
        toDeadEnd = PairsToADeadEnd(Cells(), seed);
    for (const auto& [a, b] : toDeadEnd)
        ASSERT_NO_FATAL_FAILURE(RemovePair(a, b));
    EXPECT_EQ(Seen(Player.Take()), Seen({DeadEndBox, error}));
    ASSERT_NE(Form->Game().Board(), nullptr);
    EXPECT_EQ(Form->Game().Board()->Count(),
              TileCount - 2 * static_cast<int32_t>(toDeadEnd.size()));
    EXPECT_FALSE(Form->Game().Played());
    EXPECT_EQ(StoredOf(Form->Game().Score()), AfterLoss(AfterWin(loaded)));
    EXPECT_EQ(ReadBytes(File), FileAtStart());
    SendCommand(Form->U1);
    EXPECT_EQ(Form->Game().Board()->Count(),
              TileCount - 2 * static_cast<int32_t>(toDeadEnd.size() - 1));
    EXPECT_FALSE(Form->U1->isEnabled());

    // Retry after the dead end records nothing, so nothing fails.
    SendCommand(Form->R1);
    EXPECT_EQ(Seen(Player.Take()), Seen({EndQuestion}));
    ASSERT_NE(Form->Game().Board(), nullptr);
    EXPECT_EQ(Form->Game().GameNumber(), second);
    EXPECT_EQ(Form->Game().Board()->Count(), TileCount);

    // Giving up after a removal: the loss cannot be written, and Start stops there, with the
    // board freed and no new game.
    const TDealTrace retried = DealOf(second);
    ASSERT_NO_FATAL_FAILURE(RemovePair(retried.Pairs[0].First, retried.Pairs[0].Second));
    ASSERT_EQ(Seen(Player.Take()), Seen({}));
    SendCommand(Form->N1);
    EXPECT_EQ(Seen(Player.Take()), Seen({EndQuestion, error}));
    EXPECT_EQ(Form->Game().Board(), nullptr);
    EXPECT_EQ(Form->Game().GameNumber(), second);
    EXPECT_EQ(StoredOf(Form->Game().Score()), AfterLoss(AfterLoss(AfterWin(loaded))));
    EXPECT_EQ(ReadBytes(File), FileAtStart());
    SendCommand(Form->N1);
    ASSERT_EQ(Seen(Player.Take()), Seen({}));
    ASSERT_NE(Form->Game().Board(), nullptr);

    // Erasing the results from the results dialog fails at its first key; the record in memory
    // is the new empty one.
    Player.EraseResults = true;
    SendCommand(Form->T1);
    EXPECT_EQ(Seen(Player.Take()), Seen({ResultsDialogSeen, EraseConfirmation, error}));
    EXPECT_EQ(StoredOf(Form->Game().Score()), TStored{});
    EXPECT_EQ(ReadBytes(File), FileAtStart());

    // Without the fault the next win goes to the file with what the record kept: the erase that
    // could not be stored, then this win.
    Lift();
    const int32_t third = Form->Game().GameNumber();
    const TDealTrace last = DealOf(third);
    ASSERT_NO_FATAL_FAILURE(PlayAllButTheLastPair(last));
    ASSERT_NO_FATAL_FAILURE(RemovePair(last.Pairs.back().First, last.Pairs.back().Second));
    EXPECT_EQ(Seen(Player.Take()), Seen({WinBox}));
    if (GetParam().FileAtStart)
        EXPECT_EQ(ReadBytes(File), Render({1, 0, 1, 0, 1}));
    else
        EXPECT_EQ(ReadBytes(File), "[SCORE]\nWIN=1\nWSTREAK=1\nNOW=1\n");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(Folder))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{".score.ini.lock", "score.ini"}))
        << "a temporary file stayed";
    const std::string afterLift = ReadBytes(File);

    // Closing the window with the fault back, after a removal: the loss cannot be written, the
    // close query raised, so the window stays open without its board; the next close goes ahead.
    Apply();
    SendCommand(Form->N1);
    ASSERT_EQ(Seen(Player.Take()), Seen({}));
    ASSERT_NE(Form->Game().Board(), nullptr);
    const TDealTrace closing = DealOf(Form->Game().GameNumber());
    ASSERT_NO_FATAL_FAILURE(RemovePair(closing.Pairs[0].First, closing.Pairs[0].Second));
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Seen(Player.Take()), Seen({EndQuestion, error}));
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->Game().Board(), nullptr);
    EXPECT_EQ(ReadBytes(File), afterLift);
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Seen(Player.Take()), Seen({}));
    EXPECT_FALSE(Form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowWithFailingResultsFile, ::testing::ValuesIn(FaultCases),
                         [](const ::testing::TestParamInfo<TFaultCase>& Info) {
                             return std::string(Info.param.Name);
                         });
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Mounts of our own, for the small file systems that play the full or read-only disk. This
    // has to happen while the process still has a single thread.
    if (unshare(CLONE_NEWNS) != 0)
        NoPrivateMounts = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        NoPrivateMounts = std::string("making mounts private: ") + std::strerror(errno);
    else
        PrivateMounts = true;
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
