#pragma once
// The journal files of writes in place on Windows (platform/Journal.h has their bytes, and
// FileSystem::ReplaceFile the rules, which are those of the POSIX side).

#include "platform/Journal.h"

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace WinJournal {

// Writes all of Data at the file's place, outside the tests' budget of a full disk; false when a
// part fails.
bool WriteWhole(HANDLE File, std::string_view Data);

// Reads from the file's place to its end into Content; false when a read fails, or once more than
// MaxBytes have come (also from a file that grows while it is read).
bool ReadToEnd(HANDLE File, size_t MaxBytes, std::string& Content);

// The journals beside the file at Path: under JournalFileName and under a writer's own name
// beside it, each read whole. Every one counts as trusted: Windows gives no cheap way to tell
// whether another user may write the file.
std::vector<Journal::TFound> Find(const std::string& Path);

// Deletes the journal, or cuts it to nothing where it cannot be deleted.
bool Clear(const std::wstring& Name);

// Before a write, under the lock: finishes every write that a whole journal describes and that
// the file is the unfinished state of, then clears every journal found. False when a write to
// be finished fails.
// Path is the long form of Utf8Path.
bool FinishUnfinishedWrites(const std::wstring& Path, const std::string& Utf8Path);

// A new journal of this writer's own, as CreateTemporary makes a temporary file.
HANDLE CreateJournal(const std::wstring& FixedName, std::wstring& Name);

} // namespace WinJournal
