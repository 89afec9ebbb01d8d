// The ini text rules (platform/IniText.h) and the encodings of a file (platform/Utf16Text.h),
// against a model written here from the rules that IniFile.h states: the text as a list of
// lines, read by looking the section and the key up in the list, written by editing the list.
// The input:
//
//   byte 0      bits 0-2: the number of operations; bit 3: a new file's line end is CRLF, not LF;
//               bits 4-7: the length, less one, of the parts in which the text is read once more
//   byte 1      the longest line of that read in parts, 0 for no limit
//   operations  one flag byte each, then the section name, the key name and, for a write, four
//               bytes of value (little-endian); a name is either a length byte (0 to 15) and the
//               bytes, or (flag bits 1 and 3 for the section and the key) an index byte choosing
//               one of the names the text holds at that moment; flag bits 2 and 4 swap the ASCII
//               letter case of the section and the key
//   the rest    the bytes of the file
//
// Checks: the bytes decode as the model of the encodings says and come back the same; every read
// of the whole text and of the text in parts agrees with the model; a write to names that the
// model finds writable gives exactly the model's text and is encoded back unless the model says
// it would read as another encoding; the unit refuses the other names.

#include "FuzzSupport.h"

#include "platform/IniText.h"
#include "platform/IntText.h"
#include "platform/Utf16Text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {
// What is left of the input, taken from the front.
class TInput
{
public:
    TInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Empty() const { return FPos >= FSize; }
    uint8_t Byte() { return Empty() ? 0 : FData[FPos++]; }
    std::string Bytes(size_t count)
    {
        count = std::min(count, FSize - std::min(FPos, FSize));
        std::string bytes(reinterpret_cast<const char*>(FData) + FPos, count);
        FPos += count;
        return bytes;
    }
    std::string Rest() { return Bytes(FSize); }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// ---- The model of the text -----------------------------------------------------------------

struct TModelLine
{
    std::string Text; // without its line end; the first line with the byte order mark, if any
    std::string End;
};

// Line ends: CR LF together, or CR or LF alone.
std::vector<TModelLine> SplitLines(std::string_view text)
{
    std::vector<TModelLine> lines;
    TModelLine current;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            current.Text += c;
            open = true;
            continue;
        }
        current.End = c;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            current.End = "\r\n";
            ++i;
        }
        lines.push_back(current);
        current = {};
        open = false;
    }
    if (open)
        lines.push_back(current);
    return lines;
}

std::string JoinLines(const std::vector<TModelLine>& lines)
{
    std::string text;
    for (const TModelLine& line : lines)
        text += line.Text + line.End;
    return text;
}

bool IsModelBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\0';
}

// The first and one past the last byte of text that is not a blank.
std::pair<size_t, size_t> Core(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsModelBlank(text[first]))
        ++first;
    while (last > first && IsModelBlank(text[last - 1]))
        --last;
    return {first, last};
}

std::string Stripped(std::string_view text)
{
    const auto [first, last] = Core(text);
    return std::string(text.substr(first, last - first));
}

bool SameModelName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

struct TModelMeaning
{
    bool IsSection = false;
    bool IsKey = false;
    std::string Name;
    // Where the value stands in the line's text, without the blanks around it.
    size_t ValueFirst = 0;
    size_t ValueLast = 0;
};

// What a line is, by the format: a byte order mark opening the text is none of the line; blank
// and comment lines are nothing; "[" up to the first "]" is a section; else a "=" makes a key.
TModelMeaning Meaning(const TModelLine& line, bool first)
{
    std::string_view text = line.Text;
    size_t skipped = 0;
    if (first && text.substr(0, 3) == "\xEF\xBB\xBF")
        skipped = 3;
    text.remove_prefix(skipped);
    const auto [begin, end] = Core(text);
    TModelMeaning meaning;
    if (begin == end || text[begin] == ';' || text[begin] == '#')
        return meaning;
    const std::string_view core = text.substr(begin, end - begin);
    if (core[0] == '[' && core.find(']') != core.npos) {
        meaning.IsSection = true;
        meaning.Name = Stripped(core.substr(1, core.find(']') - 1));
        return meaning;
    }
    const size_t equals = core.find('=');
    if (equals == core.npos)
        return meaning;
    meaning.IsKey = true;
    meaning.Name = Stripped(core.substr(0, equals));
    const std::string_view after = core.substr(equals + 1);
    const auto [valueFirst, valueLast] = Core(after);
    const size_t afterAt = skipped + begin + equals + 1;
    meaning.ValueFirst = afterAt + valueFirst;
    meaning.ValueLast = afterAt + valueLast;
    return meaning;
}

class TModel
{
public:
    TModel(std::string_view text, size_t maxLine = std::string::npos)
        : FLines(SplitLines(text)), FMaxLine(maxLine)
    {
        for (size_t i = 0; i < FLines.size(); ++i) {
            FMeanings.push_back(Meaning(FLines[i], i == 0));
            // A line that the reader in parts does not hold counts as nothing.
            const size_t mark = i == 0 && FLines[0].Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
            if (FLines[i].Text.size() - mark > FMaxLine)
                FMeanings.back() = {};
        }
    }

    // The raw value of the key, if the section holds it.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const
    {
        const auto [from, to] = SectionLines(section);
        for (size_t i = from; i < to; ++i)
            if (FMeanings[i].IsKey && SameModelName(FMeanings[i].Name, key))
                return FLines[i].Text.substr(FMeanings[i].ValueFirst,
                                             FMeanings[i].ValueLast - FMeanings[i].ValueFirst);
        return std::nullopt;
    }

    std::optional<int32_t> Integer(std::string_view section, std::string_view key) const
    {
        std::optional<std::string> value = Value(section, key);
        if (!value)
            return std::nullopt;
        const bool quoted = value->size() >= 2 &&
                            (value->front() == '"' || value->front() == '\'') &&
                            value->back() == value->front();
        return TryStrToInt(quoted ? value->substr(1, value->size() - 2) : *value);
    }

    std::string Written(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view newFileEol) const
    {
        std::vector<TModelLine> lines = FLines;
        const std::string firstEnd =
            lines.empty() || lines[0].End.empty() ? std::string(newFileEol) : lines[0].End;
        const std::string newLine = std::string(key) + "=" + std::string(value);
        const auto [from, to] = SectionLines(section);
        if (from == 0) {
            if (!lines.empty() && lines.back().End.empty())
                lines.back().End = firstEnd;
            lines.push_back({"[" + std::string(section) + "]", firstEnd});
            lines.push_back({newLine, firstEnd});
            return JoinLines(lines);
        }
        size_t last = from - 1; // the section line
        for (size_t i = from; i < to; ++i) {
            if (!FMeanings[i].IsKey)
                continue;
            if (SameModelName(FMeanings[i].Name, key)) {
                lines[i].Text.replace(FMeanings[i].ValueFirst,
                                      FMeanings[i].ValueLast - FMeanings[i].ValueFirst, value);
                return JoinLines(lines);
            }
            last = i;
        }
        TModelLine added{newLine, lines[last].End};
        if (lines[last].End.empty())
            lines[last].End = firstEnd;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, added);
        return JoinLines(lines);
    }

    // The names of sections and keys in the text.
    void CollectNames(std::vector<std::string>& sections, std::vector<std::string>& keys) const
    {
        for (const TModelMeaning& meaning : FMeanings) {
            if (meaning.IsSection)
                sections.push_back(meaning.Name);
            else if (meaning.IsKey)
                keys.push_back(meaning.Name);
        }
    }

private:
    // The lines after the first section line of the name up to the next section line; {0, 0}
    // when there is no such section.
    std::pair<size_t, size_t> SectionLines(std::string_view section) const
    {
        size_t from = 0;
        while (from < FLines.size() &&
               !(FMeanings[from].IsSection && SameModelName(FMeanings[from].Name, section)))
            ++from;
        if (from == FLines.size())
            return {0, 0};
        size_t to = from + 1;
        while (to < FLines.size() && !FMeanings[to].IsSection)
            ++to;
        return {from + 1, to};
    }

    std::vector<TModelLine> FLines;
    std::vector<TModelMeaning> FMeanings;
    size_t FMaxLine;
};

// Names that read back as written: not empty, no blank at either end, no line end; a section
// name holds no "]", a key name no "=" and starts with none of "[", ";", "#".
bool IsModelSection(std::string_view name)
{
    return !name.empty() && Stripped(name) == name && name.find_first_of("]\r\n") == name.npos;
}

bool IsModelKey(std::string_view name)
{
    return !name.empty() && Stripped(name) == name && name.find_first_of("=\r\n") == name.npos &&
           name[0] != '[' && name[0] != ';' && name[0] != '#';
}

// ---- The model of the encodings ------------------------------------------------------------

// UTF-16 is announced by a byte order mark, or without one by a first character that is ASCII
// other than NUL beside a NUL byte; it is decided when it decodes whole.
TTextEncoding ModelEncoding(std::string_view bytes)
{
    const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool big = false;
    bool marked = true;
    if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    } else if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
        big = true;
    } else if (bytes.size() >= 2 && at(1) == 0 && at(0) >= 1 && at(0) <= 0x7F) {
        marked = false;
    } else if (bytes.size() >= 2 && at(0) == 0 && at(1) >= 1 && at(1) <= 0x7F) {
        big = true;
        marked = false;
    } else {
        return TTextEncoding::Bytes;
    }
    if (bytes.size() % 2 != 0)
        return TTextEncoding::Undecided;
    // Whole: every high surrogate followed by a low one, no low one otherwise.
    bool expectLow = false;
    for (size_t i = marked ? 2 : 0; i < bytes.size(); i += 2) {
        const unsigned unit = big ? at(i) << 8 | at(i + 1) : at(i + 1) << 8 | at(i);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (low != expectLow)
            return TTextEncoding::Undecided;
        expectLow = high;
    }
    if (expectLow)
        return TTextEncoding::Undecided;
    if (marked)
        return big ? TTextEncoding::Utf16BigEndian : TTextEncoding::Utf16LittleEndian;
    return big ? TTextEncoding::Utf16BigEndianUnmarked : TTextEncoding::Utf16LittleEndianUnmarked;
}

bool IsUtf16(TTextEncoding encoding)
{
    return encoding != TTextEncoding::Bytes && encoding != TTextEncoding::Undecided;
}

// The ASCII characters of UTF-16 bytes in order: all that the ini rules look at.
std::string AsciiUnits(std::string_view bytes, TTextEncoding encoding)
{
    const bool big = encoding == TTextEncoding::Utf16BigEndian ||
                     encoding == TTextEncoding::Utf16BigEndianUnmarked;
    const bool marked =
        encoding == TTextEncoding::Utf16BigEndian || encoding == TTextEncoding::Utf16LittleEndian;
    std::string ascii;
    for (size_t i = marked ? 2 : 0; i + 1 < bytes.size(); i += 2) {
        const char high = bytes[big ? i : i + 1];
        const char low = bytes[big ? i + 1 : i];
        if (high == 0 && static_cast<unsigned char>(low) < 0x80)
            ascii += low;
    }
    return ascii;
}

std::string AsciiBytes(std::string_view text)
{
    std::string ascii;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x80)
            ascii += c;
    return ascii;
}

// Well-formed UTF-8 by the table of well-formed byte sequences: the range of the second byte
// depends on the first, every further one is a continuation byte.
bool IsUtf8(std::string_view text)
{
    struct TRow
    {
        unsigned char First, Last, SecondFirst, SecondLast;
        size_t Length;
    };
    constexpr TRow Rows[] = {
        {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4}};
    const auto at = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t i = 0; i < text.size();) {
        const TRow* row = std::find_if(std::begin(Rows), std::end(Rows), [&](const TRow& r) {
            return at(i) >= r.First && at(i) <= r.Last;
        });
        if (row == std::end(Rows) || i + row->Length > text.size())
            return false;
        if (row->Length > 1 && (at(i + 1) < row->SecondFirst || at(i + 1) > row->SecondLast))
            return false;
        for (size_t k = 2; k < row->Length; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF)
                return false;
        i += row->Length;
    }
    return true;
}

void CheckDecoding(const std::string& bytes, const TFileText& file)
{
    const TTextEncoding expected = ModelEncoding(bytes);
    FUZZ_CHECK(file.Encoding == expected, Quoted(bytes) + " decoded in the wrong encoding");
    if (!IsUtf16(expected)) {
        FUZZ_CHECK(file.Text == bytes, Quoted(bytes) + " is not kept as bytes");
        return;
    }
    FUZZ_CHECK(IsUtf8(file.Text), Quoted(bytes) + " decoded as " + Quoted(file.Text));
    FUZZ_CHECK(AsciiBytes(file.Text) == AsciiUnits(bytes, expected),
               Quoted(bytes) + " decoded as " + Quoted(file.Text));
    FUZZ_CHECK(EncodeFileText(file.Text, file.Encoding) == bytes,
               Quoted(bytes) + " does not come back from " + Quoted(file.Text));
}

// ---- The operations ------------------------------------------------------------------------

std::string SwappedCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    return out;
}

// A name as the input gives it: bytes of its own, or the index of a name the text holds.
struct TNameChoice
{
    bool FromText = false;
    bool SwapCase = false;
    std::string Bytes;
    uint8_t Index = 0;

    static TNameChoice Take(TInput& input, bool fromText, bool swapCase)
    {
        TNameChoice choice;
        choice.FromText = fromText;
        choice.SwapCase = swapCase;
        if (fromText)
            choice.Index = input.Byte();
        else
            choice.Bytes = input.Bytes(input.Byte() % 16);
        return choice;
    }

    std::string Resolve(const std::vector<std::string>& names, const char* fallback) const
    {
        std::string name = Bytes;
        if (FromText)
            name = names.empty() ? fallback : names[Index % names.size()];
        return SwapCase ? SwappedCase(name) : name;
    }
};

struct TOperation
{
    bool Write = false;
    TNameChoice Section;
    TNameChoice Key;
    int32_t Value = 0;

    static TOperation Take(TInput& input)
    {
        TOperation operation;
        const uint8_t flags = input.Byte();
        operation.Write = (flags & 1) != 0;
        operation.Section = TNameChoice::Take(input, flags & 2, flags & 4);
        operation.Key = TNameChoice::Take(input, flags & 8, flags & 16);
        if (operation.Write) {
            const std::string bytes = input.Bytes(sizeof operation.Value);
            std::memcpy(&operation.Value, bytes.data(), bytes.size());
        }
        return operation;
    }
};

constexpr size_t MaxProbes = 24;

class TSession
{
public:
    TSession(std::string bytes, std::string_view newFileEol, size_t partLength, size_t maxLine)
        : FNewFileEol(newFileEol), FPartLength(partLength), FMaxLine(maxLine)
    {
        const TFileText file = DecodeFileText(bytes);
        CheckDecoding(bytes, file);
        FText = file.Text;
        FEncoding = file.Encoding;
    }

    void Run(const TOperation& operation)
    {
        std::vector<std::string> sections, keys;
        TModel(FText).CollectNames(sections, keys);
        const std::string section = operation.Section.Resolve(sections, "s");
        const std::string key = operation.Key.Resolve(keys, "k");
        FUsedSections.push_back(section);
        FUsedKeys.push_back(key);
        if (operation.Write)
            Write(section, key, operation.Value);
        CheckReads();
    }

private:
    std::string Which(const std::string& section, const std::string& key) const
    {
        return "[" + Quoted(section) + "] " + Quoted(key) + " in " + Quoted(FText);
    }

    // Every pair of names the text holds or an operation used, read at once as one section's
    // keys, from the whole text and from the text in parts.
    void CheckReads() const
    {
        std::vector<std::string> sections = FUsedSections, keys = FUsedKeys;
        TModel(FText).CollectNames(sections, keys);
        std::set<std::string> seen;
        std::vector<std::string_view> keyViews;
        for (const std::string& key : keys)
            if (keyViews.size() < MaxProbes && seen.insert(key).second)
                keyViews.push_back(key);
        seen.clear();
        const TModel whole(FText);
        const TModel held(FText, FMaxLine);
        for (const std::string& section : sections) {
            if (!seen.insert(section).second || seen.size() > MaxProbes)
                continue;
            const auto values = IniText::ValuesIn(FText, section, keyViews);
            IniText::TKeysReader reader(section, keyViews, FMaxLine);
            for (size_t at = 0; at < FText.size(); at += FPartLength)
                if (!reader.Feed(std::string_view(FText).substr(at, FPartLength)))
                    break;
            reader.Finish();
            for (size_t i = 0; i < keyViews.size(); ++i) {
                const std::string key(keyViews[i]);
                FUZZ_CHECK(values[i] == whole.Integer(section, key),
                           Which(section, key) + " reads otherwise than the format says");
                FUZZ_CHECK(reader.Values()[i] == held.Integer(section, key),
                           Which(section, key) + " reads otherwise in parts of " +
                               std::to_string(FPartLength));
            }
        }
    }

    void Write(const std::string& section, const std::string& key, int32_t value)
    {
        const bool writable = IsModelSection(section) && IsModelKey(key);
        FUZZ_CHECK(IniText::IsWritableSection(section) == IsModelSection(section),
                   Quoted(section) + " as a section name");
        FUZZ_CHECK(IniText::IsWritableKey(key) == IsModelKey(key), Quoted(key) + " as a key name");
        if (!writable)
            return;
        const std::string decimal = std::to_string(value);
        const std::string written = IniText::WithKey(FText, section, key, decimal, FNewFileEol);
        const std::string expected = TModel(FText).Written(section, key, decimal, FNewFileEol);
        FUZZ_CHECK(written == expected, "writing " + decimal + " to " + Which(section, key) +
                                            " gave " + Quoted(written) + ", the format says " +
                                            Quoted(expected));
        FUZZ_CHECK(TModel(written).Integer(section, key) == value,
                   Which(section, key) + " does not read back " + decimal);

        const std::optional<std::string> bytes = EncodeFileText(written, FEncoding);
        // A file of bytes is refused where the new text would look like UTF-16, one in UTF-16
        // where a name is not UTF-8, and a file that looks like UTF-16 but does not decode always.
        const bool refused =
            FEncoding == TTextEncoding::Undecided || (IsUtf16(FEncoding) && !IsUtf8(written)) ||
            (FEncoding == TTextEncoding::Bytes && ModelEncoding(written) != TTextEncoding::Bytes);
        FUZZ_CHECK(bytes.has_value() != refused,
                   Quoted(written) + (refused ? " written" : " refused"));
        if (!bytes)
            return;
        const TFileText again = DecodeFileText(*bytes);
        FUZZ_CHECK(again.Encoding == FEncoding && again.Text == written,
                   Quoted(written) + " does not read back from " + Quoted(*bytes));
        FText = written;
    }

    std::string FText;
    TTextEncoding FEncoding;
    std::string FNewFileEol;
    size_t FPartLength;
    size_t FMaxLine;
    std::vector<std::string> FUsedSections, FUsedKeys;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TInput input(data, size);
    const uint8_t header = input.Byte();
    const uint8_t maxLine = input.Byte();
    std::vector<TOperation> operations;
    for (int i = 0; i < (header & 7); ++i)
        operations.push_back(TOperation::Take(input));
    TSession session(input.Rest(), header & 8 ? "\r\n" : "\n", (header >> 4) + 1u,
                     maxLine == 0 ? std::string::npos : maxLine);
    for (const TOperation& operation : operations)
        session.Run(operation);
    return 0;
}
