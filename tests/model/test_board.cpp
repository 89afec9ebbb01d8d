/*
 * Tests the board's cells, count and free list, its overlap guard, and the loading of layout
 * files, including short, missing, locked and unreadable ones. A file's cells are checked through
 * CountingBytes, whose value at each offset is known, and LittleEndianAt, which rebuilds the int32
 * expected at an offset. MessageOf catches only the exception type the test names and turns it
 * into its message, which can then be matched in full. The Windows and POSIX branches test the
 * same refusals through each system's own means of locking a file: sharing modes, or permissions
 * and a second user.
 */
#include "Layouts.h"
#include "Matchers.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "poramina.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#ifdef _WIN32
#include "platform/win32/Handle.h"
#include "platform/win32/WinText.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
bool AllCellsZero(const TBoard& board)
{
    for (int32_t cell : board.Cells())
        if (cell != 0)
            return false;
    return true;
}

// The message of an exception thrown by f, or "" when none was thrown.
template <class E, class F> std::string MessageOf(F f)
{
    // Only E is caught: any other exception goes on to GoogleTest and fails the test, and "" means
    // f returned normally.
    try {
        f();
    } catch (const E& error) {
        return error.what();
    }
    return "";
}

void WriteBytes(const std::string& fileName, const std::vector<unsigned char>& bytes)
{
    std::ofstream(fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A layout image whose every byte tells its own offset: byte i holds i mod 251.
std::vector<unsigned char> CountingBytes(size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i % 251);
    return bytes;
}

// Built from single bytes, so the result does not depend on the host's byte order: at offset 4
// CountingBytes holds 4, 5, 6, 7, giving 0x07060504.
int32_t LittleEndianAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    return static_cast<int32_t>(uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
                                uint32_t{bytes[offset + 2]} << 16 |
                                uint32_t{bytes[offset + 3]} << 24);
}
} // namespace

TEST(Board, NewAndClearedBoardsAreEmpty)
{
    TBoard board;
    EXPECT_TRUE(AllCellsZero(board));
    EXPECT_EQ(board.Count(), 0);
    EXPECT_EQ(board.FreeList(), nullptr);

    LoadSlots(board, FlatAnchors());
    // The deal builds the free list, and Clear has to drop it back to nullptr.
    board.Deal(1);
    ASSERT_NE(board.FreeList(), nullptr);
    board.Clear();
    EXPECT_TRUE(AllCellsZero(board));
    EXPECT_EQ(board.Count(), 0);
    EXPECT_EQ(board.FreeList(), nullptr);
}

TEST(Board, SetCellKeepsTheCount)
{
    TBoard board;
    // Writing 0 into a cell that is already empty must not take the count below 0.
    board.SetCell(0, 3, 3, 0);
    EXPECT_EQ(board.Count(), 0);
    board.SetCell(7, 0, 0, 0); // neighbours outside the grid do not count
    EXPECT_EQ(board.Count(), 1);
    EXPECT_EQ(board.GetCell(0, 0, 0), 7);
    board.SetCell(0, 0, 0, 0);
    EXPECT_EQ(board.Count(), 0);
    EXPECT_EQ(board.GetCell(0, 0, 0), 0);
}

TEST(Board, OverlapCheck)
{
    struct Case
    {
        int32_t x, y, z;
        bool refused;
    };
    // From (36, 0, 0) on outside the grid, where the cell must not even be looked at.
    const Case cases[] = {{11, 4, 2, true},  {9, 6, 2, true},   {10, 5, 2, true},
                          {12, 5, 2, false}, {10, 7, 2, false}, {10, 5, 3, false},
                          {36, 0, 0, true},  {0, 0, 6, true},   {-1, 0, 0, true},
                          {0, 20, 0, true},  {0, -1, 0, true},  {40, 25, 9, true}};
    for (const Case& c : cases) {
        TBoard board;
        // With a slot at (10,5,2), a second slot on the same layer is refused when its X and Y
        // each lie within one of it, as (11,4,2) and (9,6,2) show, and accepted two apart, as at
        // (12,5,2), or one layer up.
        board.SetCell(5, 10, 5, 2);
        const std::string message =
            MessageOf<EAssertionFailed>([&] { board.SetCell(9, c.x, c.y, c.z); });
        // A refused SetCell leaves the board as it was: one slot, still at (10,5,2).
        if (c.refused) {
            EXPECT_THAT(message,
                        FullyMatches("Hitチェックしといてね \\(poramina\\.cpp, [0-9]+ 行\\)"))
                << c.x << "," << c.y << "," << c.z;
            EXPECT_EQ(board.Count(), 1);
            EXPECT_EQ(board.GetCell(10, 5, 2), 5);
        } else {
            EXPECT_EQ(message, "") << c.x << "," << c.y << "," << c.z;
            EXPECT_EQ(board.Count(), 2);
        }
    }
}

TEST(Board, IsHitOutsideTheGrid)
{
    TBoard board;
    for (TXYZ p : {TXYZ(36, 0, 0), TXYZ(0, 20, 0), TXYZ(0, 0, 6), TXYZ(-1, 0, 0), TXYZ(0, -1, 0)})
        EXPECT_TRUE(board.IsHit(p.X, p.Y, p.Z)) << p.X << "," << p.Y << "," << p.Z;
    // (35,19,5) is the last cell inside the grid, and every coordinate in the list lies one step
    // past an edge of it.
    EXPECT_FALSE(board.IsHit(35, 19, 5));
}

TEST(LayoutFile, CellsComeFromTheirOffsets)
{
    TempDir dir;
    auto bytes = CountingBytes(LayoutFileSize + 100); // bytes past the end are never read
    WriteBytes(dir.File("a.pzl"), bytes);
    TBoard board;
    board.LoadFromFile(dir.File("a.pzl"));
    // Cell (x,y,z) lies at byte 4 × (120x + 6y + z): (1,0,0) at 480, (0,1,0) at 24, (0,0,1) at 4,
    // (35,19,5) at 17276, with the count right after it at 17280.
    EXPECT_EQ(board.GetCell(1, 0, 0), LittleEndianAt(bytes, 480));
    EXPECT_EQ(board.GetCell(0, 1, 0), LittleEndianAt(bytes, 24));
    EXPECT_EQ(board.GetCell(0, 0, 1), LittleEndianAt(bytes, 4));
    EXPECT_EQ(board.GetCell(35, 19, 5), LittleEndianAt(bytes, 17276));
    EXPECT_EQ(board.Count(), LittleEndianAt(bytes, 17280));
}

TEST(LayoutFile, CountIsTakenAsItStands)
{
    TempDir dir;
    TCells cells{};
    cells[CellIndex(4, 4, 0)] = OpenSlot;
    // The file claims 144 tiles while holding one slot, and the load must keep both as they are.
    ASSERT_TRUE(WriteLayoutFile(dir.File("a.pzl"), cells, 144));
    TBoard board;
    board.LoadFromFile(dir.File("a.pzl"));
    EXPECT_EQ(board.Count(), 144);
    EXPECT_EQ(board.GetCell(4, 4, 0), OpenSlot);
}

TEST(LayoutFile, ShortFilesKeepWhatWasRead)
{
    // 17276 is where the last cell begins, 17280 where the count begins, and 17284 is a full file,
    // so every size here is short.
    for (size_t size :
         {size_t{0}, size_t{10}, size_t{17276}, size_t{17279}, size_t{17280}, size_t{17282}}) {
        TempDir dir;
        const auto bytes = CountingBytes(size);
        WriteBytes(dir.File("short.pzl"), bytes);
        TBoard board;
        board.SetCell(0x11223344, 35, 19, 5); // the last cell, which only a full file reaches
        const std::string message =
            MessageOf<EReadError>([&] { board.LoadFromFile(dir.File("short.pzl")); });
        EXPECT_EQ(message, "ストリームからの読み込みエラー") << size;
        if (size >= 8) {
            EXPECT_EQ(board.GetCell(0, 0, 1), LittleEndianAt(bytes, 4)) << size;
        }
        if (size <= 17276) {
            EXPECT_EQ(board.GetCell(35, 19, 5), 0x11223344) << size;
        }
        if (size == 17279) { // the last cell takes its first three bytes from the file
            const uint32_t firstThree =
                uint32_t{bytes[17276]} | uint32_t{bytes[17277]} << 8 | uint32_t{bytes[17278]} << 16;
            // The file supplies the low three bytes, and the top byte, 0x11, stays from the value
            // set before the load.
            EXPECT_EQ(board.GetCell(35, 19, 5), static_cast<int32_t>(firstThree | 0x11000000));
        }
        if (size == 17282) { // and the count its first two
            EXPECT_EQ(board.Count() & 0xffff, bytes[17280] | bytes[17281] << 8);
        }
    }
}

TEST(LayoutFile, MissingFileAndFolderAreRefused)
{
    TempDir dir;
    // A missing file and a folder under the same name are both refused before any cell is read, so
    // the board stays empty.
    for (const std::string& name : {dir.File("missing.pzl"), dir.Path().string()}) {
        TBoard board;
        EXPECT_THAT(
            MessageOf<EAssertionFailed>([&] { board.LoadFromFile(name); }),
            FullyMatches("ファイル確認してから呼び出してね \\(poramina\\.cpp, [0-9]+ 行\\)"));
        EXPECT_TRUE(AllCellsZero(board));
    }
}

TEST(LayoutFile, LoadsFromAFolderWithJapaneseCharactersAndBlanks)
{
    TempDir dir;
    // u8 names, so that the folder on disk has Japanese characters and blanks on every system.
    const std::filesystem::path folder = dir.Path() / u8"ポラミナ の 配置";
    std::filesystem::create_directory(folder);
    const std::string name = (folder / u8"龍 1.pzl").string();
    const TCells cells = SlotCells(FlatAnchors());
    ASSERT_TRUE(WriteLayoutFile(name, cells, 144));
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / u8"龍 1.pzl"));
    EXPECT_TRUE(FileExists(name));
    EXPECT_FALSE(FileExists(folder.string()));

    TBoard board;
    board.LoadFromFile(name);
    EXPECT_EQ(board.Cells(), cells);
    EXPECT_EQ(board.Count(), 144);

    const TCurrentFolder here(folder);
    TBoard relative;
    // The relative name must give the same cells as the full path did.
    relative.LoadFromFile("龍 1.pzl");
    EXPECT_EQ(relative.Cells(), cells);
}

#ifdef _WIN32
namespace {
HANDLE OpenForReading(const std::string& name, DWORD share)
{
    return CreateFileW(Utf16(name).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
} // namespace

// Another program holds the layout open without sharing. The message names the file by its
// full path, also for a relative name in a folder of Japanese characters and blanks, and gives
// the system's reason in one line.
TEST(LayoutFile, FileHeldOpenElsewhereNamesItsFullPathAndReason)
{
    TempDir dir;
    const std::filesystem::path folder = dir.Path() / u8"配置 ファイル";
    std::filesystem::create_directory(folder);
    const std::string name = (folder / "locked.pzl").string();
    ASSERT_TRUE(WriteLayoutFile(name, SlotCells(FlatAnchors()), 144));
    // Share mode 0 keeps any other open of the file out while other lives, so the load meets a
    // sharing violation.
    const THandle other(OpenForReading(name, 0));
    ASSERT_TRUE(other.IsOpen());

    const TCurrentFolder here(folder);
    TBoard board;
    const std::string message = MessageOf<EFOpenError>([&] { board.LoadFromFile("locked.pzl"); });
    const std::string reason = SystemMessage(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(message, "ファイル " + name + " を開けません。" + reason);
    EXPECT_NE(reason, "");
    // The system's reason must fit on one line of the message, with no line break left in it.
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
    EXPECT_TRUE(AllCellsZero(board));
    EXPECT_EQ(board.Count(), 0);
}

// Two windows dealing at one moment: the second waits for the first one's read to end.
TEST(LayoutFile, ReaderThatLetsGoSoonOnlyDelaysTheLoad)
{
    TempDir dir;
    const std::string name = dir.File("busy.pzl");
    ASSERT_TRUE(WriteLayoutFile(name, SlotCells(FlatAnchors()), 144));
    // Held in an optional so that the other thread can close the handle with reset.
    std::optional<THandle> other;
    other.emplace(OpenForReading(name, 0));
    ASSERT_TRUE(other->IsOpen());
    std::thread release([&] {
        Sleep(50);
        other.reset();
    });
    TBoard board;
    // The handle goes after about 50 ms, and the load must still succeed rather than fail at its
    // first open.
    EXPECT_NO_THROW(board.LoadFromFile(name));
    release.join();
    EXPECT_EQ(board.Count(), 144);
}

TEST(FileStream, HoldsItsFileUnsharedUntilItGoes)
{
    TempDir dir;
    const std::string name = dir.File("layout.pzl");
    ASSERT_TRUE(WriteLayoutFile(name, SlotCells(FlatAnchors()), 144));
    {
        TFileStream stream(name);
        const THandle reader(OpenForReading(name, ShareAll));
        // Even a reader that shares everything is refused while the stream exists, which shows the
        // stream holds the file without sharing.
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    // Past the stream's scope the same open succeeds.
    const THandle reader(OpenForReading(name, ShareAll));
    EXPECT_TRUE(reader.IsOpen());
}

TEST(LayoutFile, ReadOnlyFileLoads)
{
    TempDir dir;
    const std::string name = dir.File("read-only.pzl");
    ASSERT_TRUE(WriteLayoutFile(name, SlotCells(FlatAnchors()), 144));
    ASSERT_TRUE(SetFileAttributesW(Utf16(name).c_str(), FILE_ATTRIBUTE_READONLY));
    TBoard board;
    EXPECT_NO_THROW(board.LoadFromFile(name));
    EXPECT_EQ(board.Count(), 144);
    // Back to a normal file before TempDir removes the folder.
    SetFileAttributesW(Utf16(name).c_str(), FILE_ATTRIBUTE_NORMAL);
}
#else
// Root opens any file, so the unreadable case runs as another user in a child process.
TEST(LayoutFileDeathTest, UnreadableFileNamesItsPathAndReason)
{
    TempDir dir;
    const std::string name = dir.File("locked.pzl");
    ASSERT_TRUE(WriteLayoutFile(name, TCells{}, 144));
    // The file can be read by no one, while the folder stays open to the other user, so only the
    // file's own permissions refuse the load.
    chmod(name.c_str(), 0);
    chmod(dir.Path().c_str(), 0755);
    auto attempt = [&] {
        const bool root = geteuid() == 0;
        // Root would open the file anyway, so the child drops to another user id, and exit code 3
        // marks a drop that failed.
        if (root && seteuid(65534) != 0)
            std::exit(3);
        TBoard board;
        const std::string message = MessageOf<EFOpenError>([&] { board.LoadFromFile(name); });
        // EXPECT_EXIT matches this output on standard error against the expected message.
        std::fprintf(stderr, "%s", message.c_str());
        // Root again before the exit: the leak check that a sanitizer build runs then cannot
        // inspect a process running as another user.
        if (root && seteuid(0) != 0)
            std::exit(4);
        // Exit code 0 only when EFOpenError was thrown, so a load that succeeds fails the test.
        std::exit(message.empty() ? 1 : 0);
    };
    EXPECT_EXIT(attempt(), testing::ExitedWithCode(0),
                "ファイル " + name + " を開けません。Permission denied");
}
#endif

TEST(XYZList, ItemsAreBoundsChecked)
{
    TXYZList list;
    list.Add(TXYZ(1, 2, 3));
    // Items(0) is the only valid index after one Add, and both 1 and -1 must raise EListError.
    EXPECT_EQ(list.Items(0), TXYZ(1, 2, 3));
    EXPECT_THROW(list.Items(1), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
}
