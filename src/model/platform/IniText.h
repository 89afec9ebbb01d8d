#pragma once
// The rules of the ini text behind the results file, on text alone: no file, no system call.
// TIniFile (IniFile.h) states the format; this unit is where it is carried out, for the text of a
// whole file and for a file that goes by in parts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace IniText {

// One line of a text: what it holds and the line end that closes it ("\r\n", "\n", "\r", or
// nothing for a last line without one). A UTF-8 byte order mark at the start of the text is not
// part of the first line. Offset is where Text starts in the whole text.
struct TLine
{
    std::string_view Text;
    std::string_view End;
    size_t Offset = 0;
    bool TooLong = false; // longer than the scanner holds; Text is then empty
};

// Cuts a text into lines at LF, CRLF or a CR alone, from one piece or from parts handed over in
// order, so that a line does not depend on where the parts were cut. A line of more than
// MaxLineBytes is reported as too long.
class TLineScanner
{
public:
    // Called with each line; false stops the scan.
    using TOnLine = std::function<bool(const TLine&)>;

    explicit TLineScanner(TOnLine onLine, size_t maxLineBytes = std::string::npos);

    // The next bytes of the text; false once a line has stopped the scan.
    bool Feed(std::string_view bytes);
    // The end of the text: the line that is still open, if any.
    void Finish();

private:
    bool Emit(std::string_view rest, std::string_view end);
    void Hold(std::string_view bytes);

    TOnLine FOnLine;
    size_t FMaxLineBytes;
    std::string FHeld;       // the start of a line that the bytes so far did not close
    size_t FHeldLength = 0;  // its length, also what was not held of it
    bool FCrPending = false; // the held line ended in a CR that may start a CRLF
    size_t FLineOffset = 0;  // where the open line starts
    bool FFirstLine = true;
    bool FStopped = false;
};

// What a line is: a section line "[name]", a key line "name=value", or anything else (blank
// lines, comments starting with ";" or "#", lines that are neither). Names and values come
// without the blanks around them; blanks are spaces, tabs and NULs.
struct TLineMeaning
{
    enum { Other, Section, Key } Kind = Other;
    std::string_view Name;
    std::string_view Value;
};
TLineMeaning MeaningOf(std::string_view line);

// Section and key names compared without regard to ASCII letter case.
bool SameName(std::string_view a, std::string_view b);

// A value by the integer text rule, after taking off one pair of matching quotes.
std::optional<int32_t> IntegerOf(std::string_view value);

// The values of several keys of one section: the first section of the name, in it the first key
// line of each name; the section ends at the next section line. Fed the text in parts; stops as
// soon as every key is found or the section has ended.
class TKeysReader
{
public:
    TKeysReader(std::string_view section, std::span<const std::string_view> keys,
                size_t maxLineBytes = std::string::npos);

    // False once nothing more can change the values.
    bool Feed(std::string_view bytes) { return FScanner.Feed(bytes); }
    void Finish() { FScanner.Finish(); }

    // For each key: none when it is missing or its value breaks the integer text rule.
    const std::vector<std::optional<int32_t>>& Values() const { return FValues; }

private:
    bool Take(const TLine& line);

    std::string_view FSection;
    std::span<const std::string_view> FKeys;
    std::vector<std::optional<int32_t>> FValues;
    std::vector<bool> FFound;
    size_t FLeft;
    bool FInSection = false;
    TLineScanner FScanner;
};

// The same for the text of a whole file.
std::vector<std::optional<int32_t>> ValuesIn(std::string_view text, std::string_view section,
                                             std::span<const std::string_view> keys);

// Names that a write may use: not empty, no blanks at either end, no line end; a section name
// holds no "]", a key name no "=" and starts with none of "[", ";", "#".
bool IsWritableSection(std::string_view name);
bool IsWritableKey(std::string_view name);

// The text with the key's value set to value: an existing key's value is replaced in place; a
// new key goes right after the last key line of its section (after the section line when there
// is none); a new section goes at the end. A new line takes the line end of the line before it;
// one after a last line without a line end, and a new section, take the line end of the text's
// first line, or newFileEol for a text of one line or none. Every other byte stays as it was.
std::string WithKey(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value, std::string_view newFileEol);

} // namespace IniText
