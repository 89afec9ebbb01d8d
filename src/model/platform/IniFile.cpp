#include "platform/IniFile.h"

#include "platform/Assert.h"
#include "platform/Errors.h"
#include "platform/IntText.h"
#include "platform/Utf16Text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// The line end that starts at pos: CRLF, LF, CR, or none at the end of the text.
std::string_view LineEndAt(std::string_view text, size_t pos)
{
    if (pos >= text.size())
        return {};
    const size_t length = text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
    return text.substr(pos, length);
}

// Where a key stands in a file's text, or where it would go.
struct TKeyPlace
{
    bool SectionFound = false;
    bool KeyFound = false;
    // The key's value without the blanks around it.
    size_t ValueBegin = 0;
    size_t ValueEnd = 0;
    // Where a new key line goes: after the section's last key line, or after the section line.
    size_t InsertAt = 0;
    // The line end of the line before InsertAt; empty when that line ends the file without one.
    std::string_view InsertEol;
};

// What one line is to a search for a key. Blank lines, comments and lines that are neither a
// section nor a key are skipped.
struct TLineMeaning
{
    enum { Skip, Section, Key } Kind = Skip;
    std::string_view Name;
    std::string_view Value; // of a key, without the blanks around it
};

TLineMeaning MeaningOf(std::string_view rawLine)
{
    const std::string_view line = Trim(rawLine);
    if (line.empty() || line.front() == ';' || line.front() == '#')
        return {};
    const size_t close = line.front() == '[' ? line.find(']') : std::string_view::npos;
    if (close != std::string_view::npos)
        return {TLineMeaning::Section, Trim(line.substr(1, close - 1)), {}};
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    return {TLineMeaning::Key, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// One pass over the lines, stopping at the key or at the end of its section.
TKeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key)
{
    TKeyPlace place;
    size_t pos = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    bool inSection = false;
    while (pos < text.size()) {
        const size_t contentEnd = std::min(text.find_first_of("\r\n", pos), text.size());
        const std::string_view eol = LineEndAt(text, contentEnd);
        const size_t next = contentEnd + eol.size();
        const TLineMeaning line = MeaningOf(text.substr(pos, contentEnd - pos));
        pos = next;
        if (line.Kind == TLineMeaning::Section) {
            if (inSection)
                break;
            if (EqualsNoCase(line.Name, section)) {
                place.SectionFound = inSection = true;
                place.InsertAt = next;
                place.InsertEol = eol;
            }
            continue;
        }
        if (!inSection || line.Kind != TLineMeaning::Key)
            continue;
        place.InsertAt = next;
        place.InsertEol = eol;
        if (EqualsNoCase(line.Name, key)) {
            place.KeyFound = true;
            place.ValueBegin = static_cast<size_t>(line.Value.data() - text.data());
            place.ValueEnd = place.ValueBegin + line.Value.size();
            break;
        }
    }
    return place;
}

// A value in matching double or single quotes stands for what is between them.
std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

// The keys of a file too large to be held whole, found by the rules of FindKey while the file
// goes by in parts, so that only one line at a time is held. A line longer than a part is no key.
// The search ends with the section, once every key is found, or after TIniFile::MaxReadBytes.
class TLargeFileSearch
{
public:
    TLargeFileSearch(std::string_view section, std::span<const std::string_view> keys)
        : FSection(section), FKeys(keys), FValues(keys.size()), FFound(keys.size(), false)
    {
    }

    std::vector<std::optional<int32_t>> In(const std::string& path)
    {
        FileSystem::ReadInParts(path, [this](std::string_view part) {
            Feed(part.substr(0, TIniFile::MaxReadBytes - FBytesRead));
            FBytesRead += std::min(part.size(), TIniFile::MaxReadBytes - FBytesRead);
            FDone = FDone || FBytesRead == TIniFile::MaxReadBytes;
            return !FDone;
        });
        if (!FDone)
            EndLine();
        return FValues;
    }

private:
    void Feed(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (c == '\r' || c == '\n')
                EndLine();
            else if (FLine.size() < MaxLine)
                FLine += c;
            else
                FTooLong = true;
            if (FDone)
                return;
        }
    }

    void EndLine()
    {
        std::string_view line = FLine;
        if (FFirstLine && line.starts_with(ByteOrderMark))
            line.remove_prefix(ByteOrderMark.size());
        const TLineMeaning meaning = FTooLong ? TLineMeaning{} : MeaningOf(line);
        if (meaning.Kind == TLineMeaning::Section) {
            FDone = FInSection;
            FInSection = !FDone && EqualsNoCase(meaning.Name, FSection);
        } else if (FInSection && meaning.Kind == TLineMeaning::Key) {
            TakeKey(meaning);
        }
        FLine.clear();
        FTooLong = false;
        FFirstLine = false;
    }

    void TakeKey(const TLineMeaning& line)
    {
        for (size_t i = 0; i < FKeys.size(); ++i) {
            if (FFound[i] || !EqualsNoCase(line.Name, FKeys[i]))
                continue;
            FValues[i] = TryStrToInt(Unquoted(line.Value));
            FFound[i] = true;
        }
        FDone = std::all_of(FFound.begin(), FFound.end(), [](bool found) { return found; });
    }

    static constexpr size_t MaxLine = 64 * 1024;
    std::string_view FSection;
    std::span<const std::string_view> FKeys;
    std::vector<std::optional<int32_t>> FValues;
    std::vector<bool> FFound;
    std::string FLine;
    size_t FBytesRead = 0;
    bool FTooLong = false;
    bool FFirstLine = true;
    bool FInSection = false;
    bool FDone = false;
};

// The value of a key in a file's text, by the integer text rule.
std::optional<int32_t> ValueIn(std::string_view text, std::string_view section,
                               std::string_view key)
{
    const TKeyPlace place = FindKey(text, section, key);
    if (!place.KeyFound)
        return std::nullopt;
    return TryStrToInt(Unquoted(text.substr(place.ValueBegin, place.ValueEnd - place.ValueBegin)));
}

// The line end of a file that has none yet: the system's own, as its other programs write it
// (older editors on Windows show a file with LF alone on one line).
#ifdef _WIN32
constexpr std::string_view SystemEol = "\r\n";
#else
constexpr std::string_view SystemEol = "\n";
#endif

// The line end of the file's first line, the system's for a file of one line or none.
std::string_view FileEol(std::string_view text)
{
    const std::string_view eol = LineEndAt(text, text.find_first_of("\r\n"));
    return eol.empty() ? SystemEol : eol;
}

std::string WithKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value)
{
    const TKeyPlace place = FindKey(text, section, key);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    if (place.KeyFound) {
        result.append(text.substr(0, place.ValueBegin));
        result.append(value);
        result.append(text.substr(place.ValueEnd));
    } else if (place.SectionFound) {
        result.append(text.substr(0, place.InsertAt));
        // A line that ends the file without a line end gets one, and the new line then ends the
        // file without one in its turn.
        const bool atUnendedLast = place.InsertEol.empty();
        if (atUnendedLast)
            result.append(FileEol(text));
        result.append(key).append("=").append(value);
        if (!atUnendedLast)
            result.append(place.InsertEol);
        result.append(text.substr(place.InsertAt));
    } else {
        const std::string_view eol = FileEol(text);
        result.append(text);
        if (!text.empty() && text.back() != '\n' && text.back() != '\r')
            result.append(eol);
        result.append("[").append(section).append("]").append(eol);
        result.append(key).append("=").append(value).append(eol);
    }
    return result;
}

// The file's bytes turned into the text that the ini logic works on, in place; gives the encoding
// to write the text back in. UTF-16 that does not decode whole stays as bytes.
TTextEncoding DecodeInPlace(std::string& content)
{
    const TTextEncoding encoding = EncodingOf(content);
    if (encoding == TTextEncoding::Bytes)
        return encoding;
    std::optional<std::string> text = DecodeUtf16(content, encoding);
    if (!text)
        return TTextEncoding::Bytes;
    content = std::move(*text);
    return encoding;
}

std::string Encoded(std::string text, TTextEncoding encoding)
{
    return encoding == TTextEncoding::Bytes ? text : EncodeUtf16(text, encoding);
}

bool IsPlainName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && Trim(name) == name && name.find_first_of(forbidden) == name.npos;
}
} // namespace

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
    std::optional<std::string> target = FileSystem::ResolveLinks(fullPath);
    if (!target)
        return nullptr;
    locked->Target = std::move(*target);
    locked->Lock = FileSystem::LockFile(locked->Target);
    if (!locked->Lock)
        return nullptr;
    switch (FileSystem::ReadWholeFile(locked->Target, MaxFileBytes, locked->Content)) {
    case FileSystem::TReadResult::Read:
        locked->Readable = true;
        locked->Encoding = DecodeInPlace(locked->Content);
        break;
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
    std::string read;
    const std::string* content = FLocked && FLocked->Readable ? &FLocked->Content : nullptr;
    if (!FLocked) {
        const auto result = FileSystem::ReadWholeFile(FFileName, MaxFileBytes, read);
        if (result == FileSystem::TReadResult::Read) {
            DecodeInPlace(read);
            content = &read;
        } else if (result == FileSystem::TReadResult::Unreadable &&
                   FileSystem::IsLargerThan(FFileName, MaxFileBytes)) {
            found = TLargeFileSearch(section, keys).In(FFileName);
        }
    }
    for (size_t i = 0; content && i < keys.size(); ++i)
        found[i] = ValueIn(*content, section, keys[i]);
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
    ASSERT_MSG(IsPlainName(section, "]\r\n"), "セクション名がおかしいよ");
    for (const TKeyValue& one : values)
        ASSERT_MSG(IsPlainName(one.Key, "=\r\n") && one.Key.front() != '[' &&
                       one.Key.front() != ';' && one.Key.front() != '#',
                   "キー名がおかしいよ");

    const std::string path = FileSystem::FullPath(FFileName);
    const auto fail = [&path] { throw EIniFileError(path + " に書き込めません"); };

    // A write outside an update takes the lock for itself alone. Inside an update that could not
    // take the lock it fails: what it would write was not read under the lock.
    std::unique_ptr<TLocked> own = FLocked || FInUpdate ? nullptr : Lock(path);
    TLocked* locked = FLocked ? FLocked.get() : own.get();
    if (!locked || !locked->Readable || !FileSystem::CanReplace(locked->Target))
        fail();
    std::string updated = locked->Content;
    for (const TKeyValue& one : values)
        updated = WithKey(updated, section, one.Key, IntToStr(one.Value));
    if (!FileSystem::ReplaceFile(locked->Target, Encoded(updated, locked->Encoding)))
        fail();
    locked->Content = std::move(updated);
}

TIniFile::TUpdate::TUpdate(TIniFile& ini) : FIni(ini)
{
    ASSERT_MSG(!FIni.FInUpdate, "更新の中で更新しないでね");
    FIni.FInUpdate = true;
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
