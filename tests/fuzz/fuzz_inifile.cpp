// Reading and writing the ini file. The input is an initial file content and up to seven
// operations on it:
//
//   byte 0      bits 0-2: the number of operations; bit 7: no file at the start
//   operations  one flag byte each, then the section name, the key name and, for a write, four
//               bytes of value (little-endian); a name is either a length byte (0 to 15) and the
//               bytes, or (flag bits 1 and 3 for the section and the key) an index byte choosing
//               one of the names the file holds at that moment; flag bits 2 and 4 swap the ASCII
//               letter case of the section and the key
//   the rest    the initial file content
//
// Checks, on every operation: reads agree with a reference reader written here from the format;
// a write to sane names succeeds, then reads back its value, changes the value of no other key,
// changes nothing but the one value or the lines it adds, and leaves no other file behind; a
// write to other names raises EAssertionFailed and leaves the file alone.

#include "FuzzSupport.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/IntText.h"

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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

std::string Lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

bool SameName(std::string_view a, std::string_view b)
{
    return Lowered(a) == Lowered(b);
}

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

// Names a write accepts: not empty, no blank at either end, no line end; a section name holds no
// "]", a key name no "=" and starts with none of "[", ";", "#".
bool IsSaneSection(std::string_view name)
{
    return !name.empty() && Trimmed(name) == name && name.find_first_of("]\r\n") == name.npos;
}

bool IsSaneKey(std::string_view name)
{
    return !name.empty() && Trimmed(name) == name && name.find_first_of("=\r\n") == name.npos &&
           name.front() != '[' && name.front() != ';' && name.front() != '#';
}

// The file's lines as the format reads them: split at LF, CRLF or a lone CR, blanks around
// trimmed; a byte order mark at the very start skipped.
std::vector<std::string_view> Lines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.push_back(Trimmed(text.substr(0, end)));
        if (end == text.npos)
            break;
        text.remove_prefix(text.substr(end).starts_with("\r\n") ? end + 2 : end + 1);
    }
    return lines;
}

bool IsComment(std::string_view line)
{
    return line.starts_with(';') || line.starts_with('#');
}

std::optional<std::string_view> SectionOf(std::string_view line)
{
    if (!line.starts_with('[') || line.find(']') == line.npos)
        return std::nullopt;
    return Trimmed(line.substr(1, line.find(']') - 1));
}

// The reference reader: the first section of the name, in it the first key of the name.
std::optional<std::string_view> ReferenceValue(std::string_view text, std::string_view section,
                                               std::string_view key)
{
    bool inSection = false;
    bool seen = false;
    for (const std::string_view line : Lines(text)) {
        if (line.empty() || IsComment(line))
            continue;
        if (const auto name = SectionOf(line)) {
            if (inSection)
                return std::nullopt;
            inSection = !seen && SameName(*name, section);
            seen = seen || inSection;
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != line.npos && SameName(Trimmed(line.substr(0, equals)), key))
            return Trimmed(line.substr(equals + 1));
    }
    return std::nullopt;
}

int32_t ReferenceInteger(std::string_view text, std::string_view section, std::string_view key,
                         int32_t defaultValue)
{
    auto value = ReferenceValue(text, section, key);
    if (!value)
        return defaultValue;
    // Matching quotes around a value are not part of it.
    if (value->size() >= 2 && (value->front() == '"' || value->front() == '\'') &&
        value->back() == value->front())
        value = value->substr(1, value->size() - 2);
    return TryStrToInt(*value).value_or(defaultValue);
}

// The name of the last key line in the first section of the name, if it has one.
std::optional<std::string_view> ReferenceLastKey(std::string_view text, std::string_view section)
{
    std::optional<std::string_view> last;
    bool inSection = false;
    bool seen = false;
    for (const std::string_view line : Lines(text)) {
        if (line.empty() || IsComment(line))
            continue;
        if (const auto name = SectionOf(line)) {
            if (inSection)
                break;
            inSection = !seen && SameName(*name, section);
            seen = seen || inSection;
            continue;
        }
        if (inSection && line.find('=') != line.npos)
            last = Trimmed(line.substr(0, line.find('=')));
    }
    return last;
}

bool HasSection(std::string_view text, std::string_view section)
{
    for (const std::string_view line : Lines(text))
        if (!IsComment(line) && SectionOf(line) && SameName(*SectionOf(line), section))
            return true;
    return false;
}

// The section and key names the file holds, for operations and probes to use.
void CollectNames(std::string_view text, std::vector<std::string>& sections,
                  std::vector<std::string>& keys)
{
    for (const std::string_view line : Lines(text)) {
        if (line.empty() || IsComment(line))
            continue;
        if (const auto name = SectionOf(line))
            sections.emplace_back(*name);
        else if (line.find('=') != line.npos)
            keys.emplace_back(Trimmed(line.substr(0, line.find('='))));
    }
}

// A name as the input gives it: bytes of its own, or the index of a name the file holds.
struct TNameChoice
{
    bool FromFile = false;
    bool SwapCase = false;
    std::string Bytes;
    uint8_t Index = 0;

    static TNameChoice Take(TInput& input, bool fromFile, bool swapCase)
    {
        TNameChoice choice;
        choice.FromFile = fromFile;
        choice.SwapCase = swapCase;
        if (fromFile)
            choice.Index = input.Byte();
        else
            choice.Bytes = input.Bytes(input.Byte() % 16);
        return choice;
    }

    std::string Resolve(const std::vector<std::string>& names, const char* fallback) const
    {
        std::string name = Bytes;
        if (FromFile)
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

struct TProbe
{
    std::string Section;
    std::string Key;
    int32_t Value = 0;
};

constexpr int32_t Missing = -123456789;
constexpr size_t MaxProbes = 24;

class TSession
{
public:
    TSession() : FFile(ScratchFolder() / "score.ini"), FIni(FFile.string()) {}

    void Start(bool withFile, const std::string& content)
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder()))
            std::filesystem::remove_all(entry.path(), ignored);
        if (withFile)
            WriteWholeFile(FFile, reinterpret_cast<const uint8_t*>(content.data()), content.size());
        FUsed.clear();
    }

    void Run(const TOperation& operation)
    {
        std::vector<std::string> sections, keys;
        CollectNames(Content(), sections, keys);
        const std::string section = operation.Section.Resolve(sections, "s");
        const std::string key = operation.Key.Resolve(keys, "k");
        FUsed.push_back({section, key, 0});
        if (operation.Write)
            Write(section, key, operation.Value);
        else
            Read(section, key);
    }

private:
    std::string Content() const { return ReadWholeFile(FFile); }

    std::string Which(const std::string& section, const std::string& key) const
    {
        return "[" + Quoted(section) + "] " + Quoted(key) + " in " + Quoted(Content());
    }

    // Reads with two defaults, so that a default is seen to come only where no value is.
    int32_t Read(const std::string& section, const std::string& key)
    {
        const std::string content = Content();
        for (const int32_t defaultValue : {Missing, 7}) {
            const int32_t value = FIni.ReadInteger(section, key, defaultValue);
            const int32_t expected = ReferenceInteger(content, section, key, defaultValue);
            FUZZ_CHECK(value == expected, Which(section, key) + ": read " + std::to_string(value) +
                                              ", the format says " + std::to_string(expected));
        }
        return FIni.ReadInteger(section, key, Missing);
    }

    // Every sane pair of names the file holds or an operation used, with its value now.
    std::vector<TProbe> Probes()
    {
        std::vector<std::string> sections, keys;
        CollectNames(Content(), sections, keys);
        for (const TProbe& used : FUsed) {
            sections.push_back(used.Section);
            keys.push_back(used.Key);
        }
        std::vector<TProbe> probes;
        std::set<std::pair<std::string, std::string>> done;
        for (const std::string& section : sections)
            for (const std::string& key : keys)
                if (probes.size() < MaxProbes && IsSaneSection(section) && IsSaneKey(key) &&
                    done.insert({Lowered(section), Lowered(key)}).second)
                    probes.push_back({section, key, Read(section, key)});
        return probes;
    }

    void Write(const std::string& section, const std::string& key, int32_t value)
    {
        const std::string before = Content();
        const std::vector<TProbe> probes = Probes();
        const bool sane = IsSaneSection(section) && IsSaneKey(key);
        try {
            FIni.WriteInteger(section, key, value);
            FUZZ_CHECK(sane, Which(section, key) + " was written");
        } catch (const EAssertionFailed&) {
            FUZZ_CHECK(!sane, Which(section, key) + " was refused");
            FUZZ_CHECK(Content() == before, Which(section, key) + " changed on a refusal");
            return;
        } catch (const EIniFileError& error) {
            Finding(Which(section, key) + ": " + error.what());
        }

        FUZZ_CHECK(Read(section, key) == value,
                   Which(section, key) + " does not read back " + std::to_string(value));
        for (const TProbe& probe : probes)
            if (!SameName(probe.Section, section) || !SameName(probe.Key, key))
                FUZZ_CHECK(Read(probe.Section, probe.Key) == probe.Value,
                           Which(probe.Section, probe.Key) + " changed by writing " +
                               Which(section, key));
        const std::string after = Content();
        CheckOnlyTheValueChanged(before, after, section, key, IntToStr(value));
        // A new key goes after the last key line of its section; a new section at the end.
        if (!ReferenceValue(before, section, key)) {
            const auto last = ReferenceLastKey(after, section);
            FUZZ_CHECK(last && *last == key, "the new key " + Which(section, key) +
                                                 " is not the last one of its section");
            if (!HasSection(before, section))
                FUZZ_CHECK(after.starts_with(before),
                           "the new section " + Which(section, key) + " did not go at the end");
        }

        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(ScratchFolder()))
            ++entries;
        // No lock file and no temporary file stay behind.
        FUZZ_CHECK(entries == 1, std::to_string(entries) + " files after a write");
    }

    // The old and the new content differ in one stretch: in the old one it lies within a line
    // (the old value), in the new one it holds only what the write puts there.
    static void CheckOnlyTheValueChanged(const std::string& before, const std::string& after,
                                         const std::string& section, const std::string& key,
                                         const std::string& value)
    {
        size_t prefix = 0;
        while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
            ++prefix;
        size_t suffix = 0;
        while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
               before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
            ++suffix;
        const std::string_view removed =
            std::string_view(before).substr(prefix, before.size() - prefix - suffix);
        const std::string_view added =
            std::string_view(after).substr(prefix, after.size() - prefix - suffix);
        const std::string what = "writing " + Quoted(value) + " to [" + Quoted(section) + "] " +
                                 Quoted(key) + " took " + Quoted(removed) + " out of " +
                                 Quoted(before) + " and put " + Quoted(added);
        FUZZ_CHECK(removed.find_first_of("\r\n") == removed.npos, what);
        // "\r\n[section]\r\nkey=value\r\n" at most.
        FUZZ_CHECK(added.size() <= section.size() + key.size() + value.size() + 9, what);
        const std::string allowed = section + key + value + "[]=\r\n";
        for (const char c : added)
            FUZZ_CHECK(allowed.find(c) != allowed.npos, what);
    }

    std::filesystem::path FFile;
    TIniFile FIni;
    std::vector<TProbe> FUsed;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TSession session;
    TInput input(data, size);
    const uint8_t header = input.Byte();
    std::vector<TOperation> operations;
    for (int i = 0; i < (header & 7); ++i)
        operations.push_back(TOperation::Take(input));
    // The reference reader reads bytes; a file that starts with a UTF-16 byte order mark is read
    // as UTF-16, which the model tests cover. Such a content starts with a comment line instead.
    std::string content = input.Rest();
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF"))
        content.insert(0, ";");
    session.Start((header & 0x80) == 0, content);
    for (const TOperation& operation : operations)
        session.Run(operation);
    return 0;
}
