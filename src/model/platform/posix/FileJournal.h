#pragma once
// The journal files of writes in place on POSIX systems (platform/Journal.h has their bytes).

#include "platform/Journal.h"

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace PosixJournal {

// Writes all of Data at the descriptor's place, part after part as WriteSome takes them, going on
// after an interrupted call; false at the first part that fails or writes nothing.
using TWriteSome = ssize_t (*)(int, const void*, size_t);
bool WriteWhole(int fd, std::string_view data, TWriteSome writeSome);

// Reads from the descriptor's place to the end into Content, going on after an interrupted call;
// false on an error, or once more than MaxBytes have come (also from a file that grows while it
// is read).
bool ReadToEnd(int fd, size_t maxBytes, std::string& content);

// The journals beside the file at Path: the one under JournalFileName(Path), and those under a
// writer's own name beside it ("<journal name>.<pid>-<n>"), each read whole. A journal is
// trusted when its owner may write the file File describes: this user, root, the file's owner,
// anyone where the file is writable by all, a member of the file's group where the group may
// write it. Nothing is looked for when nothing lies under JournalFileName(Path): journals of a
// writer's own name are made only while it is taken.
std::vector<Journal::TFound> Find(const std::string& Path, const struct stat& File);

// Removes the journal or, where the folder does not let this user remove it (another user's
// journal in a sticky folder), cuts it to nothing, which reads as no journal. False when
// neither can be done.
bool Clear(const std::string& Name);

// Under the lock, before a write: finishes the write of every trusted whole journal that the
// file is the unfinished state of, then clears every journal that can be cleared. False when a
// write to be finished fails; the journal then stays.
bool FinishUnfinishedWrites(const std::string& Path);

// A new journal file of this writer's own: under JournalFileName(Path) when nothing lies there
// any more, else under a name of its own beside it. -1 on failure.
int CreateJournal(const std::string& Path, std::string& Name);

} // namespace PosixJournal
