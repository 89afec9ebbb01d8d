#pragma once
// What the ini file needs from the operating system, and nothing more. The text logic (finding and
// replacing keys, line ends) is portable and lives in IniText.cpp; each system implements these
// functions in a file of its own (platform/posix, platform/win32, platform/web), listed for it by
// the build.
//
// Paths are UTF-8 strings. Every function reports failure by its result and never throws for a
// failure of the system; the caller turns a failure into the one message it shows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace FileSystem {

// The absolute form of Path, taken from the process's current folder when Path is relative, with
// "." and ".." steps and doubled separators removed by the text alone (no link is followed).
// Path itself when the current folder cannot be found.
std::string FullPath(const std::string& Path);

enum class TReadResult {
    Read,       // Content holds the file's bytes
    Missing,    // no file of that name (nor a link that names one)
    Unreadable, // anything else: not a regular file, no permission, over MaxBytes, an error
};

// Reads the whole regular file at Path into Content. Must not block on a FIFO or a device under
// that name. A file longer than MaxBytes, also one that grows past it while it is read, is
// Unreadable. Content is unspecified unless the result is Read. While a write in place is under
// way, or after one was cut short, Content is what that write puts into the file: the new content
// in its journal (ReplaceFile), when the journal is whole, trusted, and the file holds the old
// content or a part-way state of the write. A read that a write may have come between is read
// again. Without the lock, so this needs no write access to anything.
TReadResult ReadWholeFile(const std::string& Path, size_t MaxBytes, std::string& Content);

// Whether Path names a regular file of more than Limit bytes: one that ReadWholeFile refuses for
// its size alone.
bool IsLargerThan(const std::string& Path, size_t Limit);

// Hands the bytes of the file at Path to Consume in parts, in order, until the file ends or
// Consume returns false, so that a file of any size goes by in bounded memory. False when the
// file cannot be opened.
bool ReadInParts(const std::string& Path, const std::function<bool(std::string_view)>& Consume);

// The file that Path finally names: symbolic links are followed until a name that is not a link
// (it need not exist). A relative link target is taken from the folder of the link. The result
// is a full path. nullopt for a loop, a chain longer than the system allows, or a link that
// cannot be read. Where the system has no such links, Path's full path.
std::optional<std::string> ResolveLinks(const std::string& Path);

// An exclusive lock that serializes every writer of one file, across processes and across the
// builds for different systems that reach one folder (the Windows build under Wine, or over a
// network share, beside the POSIX one). It is a byte-range lock on one byte far beyond any
// content (offset 2^62) of a lock file beside the file (LockFileName), not of the file itself:
// the file is replaced by a rename, which a lock on the replaced file would not survive. Each
// build locks that same byte: open-file-description locks on POSIX, which conflict with the
// classic record locks that Wine sets on the host for a LockFileEx, and LockFileEx on Windows.
// The lock file holds no data and stays: no writer ever removes it, since another process may
// be holding or waiting on it. On POSIX a new one gets the mode 0666 whatever the umask, so that
// every user who shares the folder may lock it, and one that the user may only read is locked
// shared, which excludes every writer that may write to it, though not another one that may
// only read it; Windows locks a lock file open for reading only exclusively. A file with
// several names is written in place, and each name's folder has a lock file of its own: then
// the same byte of the file itself is locked too, after the lock file's, so that all its names
// exclude each other. Destroying the object releases the lock; a process that dies releases it
// too. A process that forks while it holds the lock shares it with the child, and the lock is
// free once both have let it go.
class TFileLock
{
public:
    virtual ~TFileLock() = default;
};

// Takes the lock of the file at Path (a path that ResolveLinks gave), waiting while another
// process or another TFileLock of this process holds it, but never longer than
// FileSystemTestHooks::lockWaitMilliseconds (LockWaitMilliseconds unless a test shortens it),
// measured by the clock. nullptr when it cannot be taken in that time, or at all, such as in a
// folder that cannot be written to or when the lock file's name holds something that is not a
// plain file (a link, a FIFO, a folder). Opening the lock file never blocks. On a file system
// that cannot lock at all the result is a lock that excludes nobody: the write goes ahead as a
// lone writer's would.
constexpr int LockWaitMilliseconds = 3000;
std::unique_ptr<TFileLock> LockFile(const std::string& Path);

// Whether ReplaceFile may replace Path: the file is missing or is a regular file that the
// effective user may write (a file without the owner's write bit counts as read-only, also for
// an administrator), and its folder exists and may be written to.
bool CanReplace(const std::string& Path);

// Puts Content under Path, whole: Content goes into the temporary file TemporaryFileName(Path)
// beside it, is flushed to the disk and renamed over Path, so that Path holds either its old or
// its new content at every moment, also when the process dies. An existing file keeps its
// permission bits, and its owner and group where the user may set them. A temporary file that an
// earlier writer left behind is removed or reused first; one that cannot be removed (another
// user's) is left, and a temporary file of a name of its own is used. After a failure the
// temporary file is gone and Path is unchanged. Where a replacement would make another file of
// Path (another user's file, one with several names, one whose access list or extended
// attributes would not go over, or a folder that refuses the rename) Content is written into the
// file itself instead, and the file holds the whole old or the whole new content for every
// writer and reader that comes after, also after a kill or a power cut at any point:
//  1. A journal beside the file (JournalFileName) is written whole: the old content, the new
//     one, their lengths and a checksum; it takes the file's permission bits, group and access
//     list. It and its folder are flushed to the disk before the file is touched.
//  2. The new content goes into the file, which is cut to its length and flushed.
//  3. The journal is removed; where the folder refuses that (another user's journal in a sticky
//     folder) it is cut to nothing, which is no journal.
// A write that fails in step 2 puts the old bytes back and leaves the file as it was.
// Every call first finishes what an earlier writer cut short: a whole journal whose owner may
// write the file (this user, root, the file's owner, or one that the file's mode lets write it)
// is written again into the file, but only when the file holds its old content or a part-way
// state of it (each byte the old or the new one at that place, or zero, no longer than the longer
// of the two); a journal cut short is dropped, since the file was not touched yet. Every journal
// found is then removed or cut to nothing. A journal that can be neither (another user's, not
// writable) never blocks a write: it is left alone, the write takes a journal under a name of its
// own beside it ("<journal name>.<pid>-<n>"), which later writers and readers find as well, and
// the journal left alone no longer fits the file once a newer content is in it. What stays open:
// a journal that nobody may clear is applied again if the file is ever back at exactly the
// journal's old content and a user who trusts it writes next.
// On Windows a file written in place is one with several names, one whose owner is neither
// this user nor the owner that this process gives new files, or one with an access list of its
// own (protected from the folder's, or with entries of its own beside the folder's; Wine
// synthesizes a list of entries of the file's own from the host's mode bits for every file, which
// thus counts as none, and shows a file of another host user as owned by another account).
// Windows journals take the folder's access list, and every whole journal counts as trusted.
// The caller holds LockFile(Path), which makes the fixed temporary and journal names safe.
// Writes honour FileSystemTestHooks::failWriteAfterBytes.
bool ReplaceFile(const std::string& Path, std::string_view Content);

// The names beside Path that LockFile and ReplaceFile use: "." + file name + ".lock",
// "." + file name + ".tmp" and "." + file name + ".journal" in Path's folder, with a long file
// name cut to its first MaxNameInAuxiliary bytes so that the names fit every file system.
constexpr size_t MaxNameInAuxiliary = 200;
std::string LockFileName(const std::string& Path);
std::string TemporaryFileName(const std::string& Path);
std::string JournalFileName(const std::string& Path);

// The characters that end a folder's name in a path: "/", and on Windows "\\" as well.
std::string_view FolderSeparators();

} // namespace FileSystem

namespace FileSystemTestHooks {
// When 0 or more: the number of bytes that writes may still put into temporary files, journals
// and files written in place before the disk counts as full (ENOSPC). Each write that gets
// through uses up its bytes; putting old bytes back after a failure is not counted. -1 turns it
// off.
inline int64_t failWriteAfterBytes = -1;
// How long LockFile waits for a lock that another holds.
inline int lockWaitMilliseconds = FileSystem::LockWaitMilliseconds;
// When not 0: the error (an errno value) with which every attempt to lock fails, as on a file
// system without locks.
inline int lockError = 0;
// Windows: the system cannot give the final path of an open file.
inline bool failFinalPath = false;
} // namespace FileSystemTestHooks
