/*
 * Reads and writes integer ini keys either straight from the file or, inside a TUpdate, from a
 * copy held under the file's lock. Lock resolves links, locks the target and decodes its content
 * into a TLocked, which an update keeps in FLocked and a lone write makes for itself. Writes apply
 * the keys with IniText::WithKey, re-encode the text in the file's own encoding and replace the
 * target whole.
 */
#include "platform/IniFile.h"

#include "platform/Assert.h"
#include "platform/Errors.h"
#include "platform/IniText.h"
#include "platform/IntText.h"
#include "platform/LineEnd.h"
#include "platform/Utf16Text.h"

#include <optional>
#include <vector>

namespace {
// The keys of a file too large to be held whole, read in parts up to TIniFile::MaxReadBytes.
std::vector<std::optional<int32_t>> ValuesInParts(const std::string& path, std::string_view section,
                                                  std::span<const std::string_view> keys)
{
    IniText::TKeysReader reader(section, keys, TIniFile::MaxLineBytes);
    size_t bytesRead = 0;
    const bool opened = FileSystem::ReadInParts(path, [&](std::string_view part) {
        // Caps each part at the bytes left under MaxReadBytes: with 64 KiB parts, the 1024th part
        // brings bytesRead to exactly 64 MiB and the scan stops.
        const std::string_view wanted = part.substr(0, TIniFile::MaxReadBytes - bytesRead);
        bytesRead += wanted.size();
        // Stops once the reader wants no more lines or the limit is reached.
        return reader.Feed(wanted) && bytesRead < TIniFile::MaxReadBytes;
    });
    // A line that the limit cuts off is not read.
    if (opened && bytesRead < TIniFile::MaxReadBytes)
        reader.Finish();
    return reader.Values();
}
} // namespace

// The lock with its resolved target and decoded content; Readable false makes every write through
// it fail.
struct TIniFile::TLocked
{
    std::unique_ptr<FileSystem::TFileLock> Lock;
    std::string Target; // the file that the name finally names
    bool Readable = false;
    std::string Content; // as it stands under the lock, when Readable, as text
    TTextEncoding Encoding = TTextEncoding::Bytes;
};

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

std::unique_ptr<TIniFile::TLocked> TIniFile::Lock(const std::string& fullPath)
{
    auto locked = std::make_unique<TLocked>();
    // Links are resolved first so that every name of the file locks the same lock file, the one
    // beside the target.
    std::optional<std::string> target = FileSystem::ResolveLinks(fullPath);
    if (!target)
        return nullptr;
    locked->Target = std::move(*target);
    locked->Lock = FileSystem::LockFile(locked->Target);
    if (!locked->Lock)
        return nullptr;
    switch (FileSystem::ReadWholeFile(locked->Target, MaxFileBytes, locked->Content)) {
    case FileSystem::TReadResult::Read: {
        TFileText text = DecodeFileText(std::move(locked->Content));
        locked->Content = std::move(text.Text);
        locked->Encoding = text.Encoding;
        locked->Readable = true;
        break;
    }
    // A missing file counts as readable and empty, so the first write creates it.
    case FileSystem::TReadResult::Missing:
        locked->Content.clear();
        locked->Readable = true;
        break;
    case FileSystem::TReadResult::Unreadable:
        locked->Content.clear();
        break;
    }
    return locked;
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t defaultValue) const
{
    const std::string_view keys[] = {key};
    return ReadIntegers(section, keys, defaultValue).front();
}

std::vector<int32_t> TIniFile::ReadIntegers(std::string_view section,
                                            std::span<const std::string_view> keys,
                                            int32_t defaultValue) const
{
    std::vector<std::optional<int32_t>> found(keys.size());
    // Under an update, reads use the held content, this object's own writes included.
    if (FLocked) {
        if (FLocked->Readable)
            found = IniText::ValuesIn(FLocked->Content, section, keys);
    } else {
        std::string read;
        // Without an update no lock is taken; only a file refused for its size alone falls back to
        // the part-wise scan.
        const auto result = FileSystem::ReadWholeFile(FFileName, MaxFileBytes, read);
        if (result == FileSystem::TReadResult::Read)
            found = IniText::ValuesIn(DecodeFileText(std::move(read)).Text, section, keys);
        else if (result == FileSystem::TReadResult::Unreadable &&
                 FileSystem::IsLargerThan(FFileName, MaxFileBytes))
            found = ValuesInParts(FFileName, section, keys);
    }
    std::vector<int32_t> values;
    for (const std::optional<int32_t>& value : found)
        values.push_back(value.value_or(defaultValue));
    return values;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    const TKeyValue one[] = {{key, value}};
    WriteIntegers(section, one);
}

void TIniFile::WriteIntegers(std::string_view section, std::span<const TKeyValue> values)
{
    ASSERT_MSG(IniText::IsWritableSection(section), "セクション名がおかしいよ");
    for (const TKeyValue& one : values)
        ASSERT_MSG(IniText::IsWritableKey(one.Key), "キー名がおかしいよ");

    const std::string path = FileSystem::FullPath(FFileName);
    const auto fail = [&path] { throw EIniFileError(path + " に書き込めません"); };

    // A write outside an update takes the lock for itself alone. Inside an update that could not
    // take the lock it fails: what it would write was not read under the lock.
    std::unique_ptr<TLocked> own = FLocked || FInUpdate ? nullptr : Lock(path);
    // Inside an update whose Lock failed, both are null and the write fails below.
    TLocked* locked = FLocked ? FLocked.get() : own.get();
    if (!locked || !locked->Readable || !FileSystem::CanReplace(locked->Target))
        fail();
    // Keys are applied in order to one copy, so a key given twice ends with its later value, and
    // the file is replaced once.
    std::string updated = locked->Content;
    for (const TKeyValue& one : values)
        updated = IniText::WithKey(updated, section, one.Key, IntToStr(one.Value), SystemLineEnd());
    // A text that EncodeFileText cannot encode fails the write like a failed replace.
    const std::optional<std::string> bytes = EncodeFileText(updated, locked->Encoding);
    if (!bytes || !FileSystem::ReplaceFile(locked->Target, *bytes))
        fail();
    // The held content changes only after the replace succeeded, so later reads in the update
    // match the file.
    locked->Content = std::move(updated);
}

TIniFile::TUpdate::TUpdate(TIniFile& ini) : FIni(ini)
{
    ASSERT_MSG(!FIni.FInUpdate, "更新の中で更新しないでね");
    FIni.FInUpdate = true;
    // FInUpdate is set before Lock, so a failed lock leaves this update's writes failing instead
    // of taking a lock of their own.
    FIni.FLocked = Lock(FileSystem::FullPath(FIni.FFileName));
}

TIniFile::TUpdate::~TUpdate()
{
    FIni.FLocked.reset();
    FIni.FInUpdate = false;
}

bool TIniFile::TUpdate::Holds() const
{
    return FIni.FLocked && FIni.FLocked->Readable;
}
