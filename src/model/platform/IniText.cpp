#include "platform/IniText.h"

#include "platform/IntText.h"

#include <algorithm>
#include <utility>

namespace IniText {
namespace {
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A NUL counts as a blank: a file cut short by a crash may have its end filled with NULs, and
// the value in front of them is still the player's.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\0';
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

// A value in matching double or single quotes stands for what is between them.
std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

// The line end at bytes[at], which is a CR or an LF with the byte after it, if any.
std::string_view LineEndAt(std::string_view bytes, size_t at)
{
    if (bytes[at] == '\n')
        return "\n";
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

// Where a byte comes next in bytes from a position on. Each find runs over the bytes at memchr's
// speed, and what it found holds until the position passes it, so that a text with one kind of
// line end is not searched to its end for the other at every line.
class TNextByte
{
public:
    TNextByte(std::string_view bytes, char byte) : FBytes(bytes), FByte(byte) {}

    size_t From(size_t pos)
    {
        if (FAt < pos || FAt == Unknown)
            FAt = FBytes.find(FByte, pos);
        return FAt;
    }

private:
    static constexpr size_t Unknown = std::string_view::npos - 1;
    std::string_view FBytes;
    char FByte;
    size_t FAt = Unknown;
};

bool IsPlainName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && Trim(name) == name && name.find_first_of(forbidden) == name.npos;
}
} // namespace

TLineScanner::TLineScanner(TOnLine onLine, size_t maxLineBytes)
    : FOnLine(std::move(onLine)), FMaxLineBytes(maxLineBytes)
{
}

bool TLineScanner::Feed(std::string_view bytes)
{
    if (FStopped)
        return false;
    size_t pos = 0;
    if (FCrPending && !bytes.empty()) {
        FCrPending = false;
        const bool crlf = bytes.front() == '\n';
        if (!Emit({}, crlf ? "\r\n" : "\r"))
            return false;
        pos = crlf ? 1 : 0;
    }
    TNextByte cr(bytes, '\r');
    TNextByte lf(bytes, '\n');
    while (pos < bytes.size()) {
        const size_t end = std::min(cr.From(pos), lf.From(pos));
        if (end == bytes.npos) {
            Hold(bytes.substr(pos));
            return true;
        }
        // A CR that ends the bytes may be the start of a CRLF that the next part completes.
        if (bytes[end] == '\r' && end + 1 == bytes.size()) {
            Hold(bytes.substr(pos, end - pos));
            FCrPending = true;
            return true;
        }
        const std::string_view eol = LineEndAt(bytes, end);
        if (!Emit(bytes.substr(pos, end - pos), eol))
            return false;
        pos = end + eol.size();
    }
    return true;
}

void TLineScanner::Finish()
{
    if (FStopped)
        return;
    if (FCrPending) {
        FCrPending = false;
        Emit({}, "\r");
    } else if (FHeldLength > 0) {
        Emit({}, {});
    }
}

void TLineScanner::Hold(std::string_view bytes)
{
    // Room for a byte order mark besides the longest line.
    const size_t limit =
        FMaxLineBytes == std::string::npos ? FMaxLineBytes : FMaxLineBytes + ByteOrderMark.size();
    FHeld.append(bytes.substr(0, limit - std::min(limit, FHeld.size())));
    FHeldLength += bytes.size();
}

bool TLineScanner::Emit(std::string_view rest, std::string_view end)
{
    size_t length = FHeldLength + rest.size();
    const size_t next = FLineOffset + length + end.size();
    std::string_view text = rest;
    if (FHeldLength > 0) {
        Hold(rest);
        text = FHeld;
    }
    size_t offset = FLineOffset;
    if (FFirstLine && text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
        length -= ByteOrderMark.size();
        offset += ByteOrderMark.size();
    }
    const bool tooLong = length > FMaxLineBytes;
    const TLine line{tooLong ? std::string_view() : text, end, offset, tooLong};
    FStopped = !FOnLine(line);
    FHeld.clear();
    FHeldLength = 0;
    FLineOffset = next;
    FFirstLine = false;
    return !FStopped;
}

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

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::optional<int32_t> IntegerOf(std::string_view value)
{
    return TryStrToInt(Unquoted(value));
}

TKeysReader::TKeysReader(std::string_view section, std::span<const std::string_view> keys,
                         size_t maxLineBytes)
    : FSection(section), FKeys(keys), FValues(keys.size()), FFound(keys.size(), false),
      FLeft(keys.size()), FScanner([this](const TLine& line) { return Take(line); }, maxLineBytes)
{
}

bool TKeysReader::Take(const TLine& line)
{
    const TLineMeaning meaning = line.TooLong ? TLineMeaning{} : MeaningOf(line.Text);
    if (meaning.Kind == TLineMeaning::Section) {
        if (FInSection)
            return false;
        FInSection = SameName(meaning.Name, FSection);
        return true;
    }
    if (!FInSection || meaning.Kind != TLineMeaning::Key)
        return true;
    for (size_t i = 0; i < FKeys.size(); ++i) {
        if (FFound[i] || !SameName(meaning.Name, FKeys[i]))
            continue;
        FValues[i] = IntegerOf(meaning.Value);
        FFound[i] = true;
        --FLeft;
    }
    return FLeft > 0;
}

std::vector<std::optional<int32_t>> ValuesIn(std::string_view text, std::string_view section,
                                             std::span<const std::string_view> keys)
{
    TKeysReader reader(section, keys);
    reader.Feed(text);
    reader.Finish();
    return reader.Values();
}

bool IsWritableSection(std::string_view name)
{
    return IsPlainName(name, "]\r\n");
}

bool IsWritableKey(std::string_view name)
{
    return IsPlainName(name, "=\r\n") && name.front() != '[' && name.front() != ';' &&
           name.front() != '#';
}

namespace {
// Where a key stands in a text, or where it would go.
struct TKeyPlace
{
    bool SectionFound = false;
    bool KeyFound = false;
    // The key's value without the blanks around it.
    size_t ValueBegin = 0;
    size_t ValueEnd = 0;
    // Where a new key line goes: after the section's last key line, or after the section line.
    size_t InsertAt = 0;
    // The line end of the line before InsertAt; empty when that line ends the text without one.
    std::string_view InsertEol;
};

// One pass over the lines, stopping at the key or at the end of its section.
TKeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key)
{
    TKeyPlace place;
    bool inSection = false;
    TLineScanner scanner([&](const TLine& line) {
        const TLineMeaning meaning = MeaningOf(line.Text);
        const size_t next = line.Offset + line.Text.size() + line.End.size();
        if (meaning.Kind == TLineMeaning::Section) {
            if (inSection)
                return false;
            if (SameName(meaning.Name, section)) {
                place.SectionFound = inSection = true;
                place.InsertAt = next;
                place.InsertEol = line.End;
            }
            return true;
        }
        if (!inSection || meaning.Kind != TLineMeaning::Key)
            return true;
        place.InsertAt = next;
        place.InsertEol = line.End;
        if (!SameName(meaning.Name, key))
            return true;
        place.KeyFound = true;
        place.ValueBegin =
            line.Offset + static_cast<size_t>(meaning.Value.data() - line.Text.data());
        place.ValueEnd = place.ValueBegin + meaning.Value.size();
        return false;
    });
    scanner.Feed(text);
    scanner.Finish();
    return place;
}

// The line end of the text's first line; fallback for a text of one line or none.
std::string_view FirstLineEnd(std::string_view text, std::string_view fallback)
{
    std::string_view first;
    TLineScanner scanner([&first](const TLine& line) {
        first = line.End;
        return false;
    });
    scanner.Feed(text);
    scanner.Finish();
    return first.empty() ? fallback : first;
}
} // namespace

std::string WithKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value, std::string_view newFileEol)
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
        // A line that ends the text without a line end gets one, and the new line then ends the
        // text without one in its turn.
        const bool atUnendedLast = place.InsertEol.empty();
        if (atUnendedLast)
            result.append(FirstLineEnd(text, newFileEol));
        result.append(key).append("=").append(value);
        if (!atUnendedLast)
            result.append(place.InsertEol);
        result.append(text.substr(place.InsertAt));
    } else {
        const std::string_view eol = FirstLineEnd(text, newFileEol);
        result.append(text);
        if (!text.empty() && text.back() != '\n' && text.back() != '\r')
            result.append(eol);
        result.append("[").append(section).append("]").append(eol);
        result.append(key).append("=").append(value).append(eol);
    }
    return result;
}

} // namespace IniText
