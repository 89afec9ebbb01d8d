/*
 * Tests the IniText line scanner, line classifier, keys reader, name checks and key writer, and
 * the file-text decoder and encoder. Most tests are table-driven: each table row is checked in a
 * loop under SCOPED_TRACE, so a failure names its row. The scanner and keys-reader tests feed the
 * same text whole, in two parts and byte by byte, and expect the same result every time. The
 * encoding tests decode bytes and then encode the result, expecting the original bytes back.
 */
#include "platform/IniText.h"
#include "platform/Utf16Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {
// Holds its own string copies of what the scanner callback received, so lines can be collected and
// compared after scanning; the defaulted == compares all four fields.
struct TSeenLine
{
    std::string Text;
    // Empty for a last line that had no line end.
    std::string End;
    // The position of the line's first byte in the whole text, counting a leading byte order mark:
    // after a 3-byte mark the first line is at 3.
    size_t Offset;
    // Set for a line longer than the limit; the cases expect its Text to be empty then.
    bool TooLong;
    bool operator==(const TSeenLine&) const = default;
};

// Found by gtest through argument-dependent lookup, so a failed comparison prints readable lines
// instead of raw bytes.
void PrintTo(const TSeenLine& line, std::ostream* out)
{
    *out << "{" << ::testing::PrintToString(line.Text) << ", " << ::testing::PrintToString(line.End)
         << ", " << line.Offset << (line.TooLong ? ", too long}" : "}");
}

// The lines of a text handed over in the parts given by the cut positions.
std::vector<TSeenLine> LinesOf(std::string_view text, const std::vector<size_t>& cuts,
                               size_t maxLineBytes = std::string::npos)
{
    std::vector<TSeenLine> lines;
    // The callback returns true so that scanning never stops early here.
    IniText::TLineScanner scanner(
        [&lines](const IniText::TLine& line) {
            lines.push_back(
                {std::string(line.Text), std::string(line.End), line.Offset, line.TooLong});
            return true;
        },
        maxLineBytes);
    // Cuts must rise and stay within the text. Cuts {2} on "a\r\nb" feed "a\r" and then "\nb",
    // which splits CR from LF.
    size_t from = 0;
    for (const size_t cut : cuts) {
        scanner.Feed(text.substr(from, cut - from));
        from = cut;
    }
    // The rest after the last cut may be empty; Finish delivers a last line that has no end.
    scanner.Feed(text.substr(from));
    scanner.Finish();
    return lines;
}

struct TScanCase
{
    const char* Name;
    std::string Text;
    // Any means no limit.
    size_t MaxLineBytes;
    std::vector<TSeenLine> Lines;
};

constexpr size_t Any = std::string::npos;

// With limit 3, "abc" fits and "abcd" is reported as too long at offset 4. A mark that is not at
// the start of the text is ordinary line text, as at offset 9.
const TScanCase ScanCases[] = {
    {"empty", "", Any, {}},
    {"one line without an end", "[S]", Any, {{"[S]", "", 0, false}}},
    {"every line end",
     "a\r\nb\nc\rd",
     Any,
     {{"a", "\r\n", 0, false}, {"b", "\n", 3, false}, {"c", "\r", 5, false}, {"d", "", 7, false}}},
    {"CR CR LF is two line ends", "a\r\r\n", Any, {{"a", "\r", 0, false}, {"", "\r\n", 2, false}}},
    {"LF CR is two line ends",
     "a\n\rb",
     Any,
     {{"a", "\n", 0, false}, {"", "\r", 2, false}, {"b", "", 3, false}}},
    {"a lone CR at the end", "a\r", Any, {{"a", "\r", 0, false}}},
    {"the byte order mark is not part of the first line",
     "\xEF\xBB\xBFk=1\n\xEF\xBB\xBF",
     Any,
     {{"k=1", "\n", 3, false}, {"\xEF\xBB\xBF", "", 7, false}}},
    {"a byte order mark alone", "\xEF\xBB\xBF", Any, {{"", "", 3, false}}},
    {"NULs are no line ends", "a\0b\n"s, Any, {{"a\0b"s, "\n", 0, false}}},
    {"lines up to the limit and beyond it",
     "abc\nabcd\n\xEF\xBB\xBF",
     3,
     {{"abc", "\n", 0, false}, {"", "\n", 4, true}, {"\xEF\xBB\xBF", "", 9, false}}},
    {"the mark does not count against the limit",
     "\xEF\xBB\xBF"
     "abc\nx",
     3,
     {{"abc", "\n", 3, false}, {"x", "", 7, false}}},
};

// Wherever the parts are cut, the lines are those of the whole text.
TEST(IniTextScanner, CutsLinesTheSameWhereverThePartsEnd)
{
    // Each case is checked three ways: whole, cut once at every position, and fed one byte at a
    // time.
    for (const TScanCase& c : ScanCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LinesOf(c.Text, {}, c.MaxLineBytes), c.Lines);
        // Cuts 0 and size() each give one empty part, so feeding an empty part is covered too.
        for (size_t cut = 0; cut <= c.Text.size(); ++cut)
            EXPECT_EQ(LinesOf(c.Text, {cut}, c.MaxLineBytes), c.Lines) << "cut at " << cut;
        // Empty for texts of zero or one byte, which are then fed whole.
        std::vector<size_t> everyByte;
        for (size_t at = 1; at < c.Text.size(); ++at)
            everyByte.push_back(at);
        EXPECT_EQ(LinesOf(c.Text, everyByte, c.MaxLineBytes), c.Lines) << "byte by byte";
    }
}

// The callback returns false for the second line. From then on Feed returns false and no further
// line reaches the callback, so seen stays 2.
TEST(IniTextScanner, StopsWhenALineSaysSo)
{
    int seen = 0;
    IniText::TLineScanner scanner([&seen](const IniText::TLine&) { return ++seen < 2; });
    EXPECT_FALSE(scanner.Feed("a\nb\nc\n"));
    EXPECT_FALSE(scanner.Feed("d\n"));
    scanner.Finish();
    EXPECT_EQ(seen, 2);
}

struct TMeaningCase
{
    std::string Line;
    // Names the enum type through the member, as it is declared in TLineMeaning.
    decltype(IniText::TLineMeaning::Kind) Kind;
    std::string Name;
    std::string Value;
};

// Blank lines, comments after leading blanks, lines without '=' and unclosed brackets are Other. A
// section name is trimmed inside its brackets, and text after ']' is ignored. A key splits at its
// first '='; blanks, tabs and NULs are trimmed at both ends, and inner ones stay.
const TMeaningCase MeaningCases[] = {
    {"", IniText::TLineMeaning::Other, "", ""},
    {" \t", IniText::TLineMeaning::Other, "", ""},
    {"; k=1", IniText::TLineMeaning::Other, "", ""},
    {"  #k=1", IniText::TLineMeaning::Other, "", ""},
    {"k", IniText::TLineMeaning::Other, "", ""},
    {"[S", IniText::TLineMeaning::Other, "", ""},
    {" [ S t ] x=1", IniText::TLineMeaning::Section, "S t", ""},
    {"[]", IniText::TLineMeaning::Section, "", ""},
    {"[a=b]", IniText::TLineMeaning::Section, "a=b", ""},
    {"k=v", IniText::TLineMeaning::Key, "k", "v"},
    {" \tk \t= \tv w\t ", IniText::TLineMeaning::Key, "k", "v w"},
    {"k==v", IniText::TLineMeaning::Key, "k", "=v"},
    {"=v", IniText::TLineMeaning::Key, "", "v"},
    {"k=", IniText::TLineMeaning::Key, "k", ""},
    {"\0k\0=\0v\0\0"s, IniText::TLineMeaning::Key, "k", "v"},
    {"k=1\0 2"s, IniText::TLineMeaning::Key, "k", "1\0 2"s},
    {"k]=1", IniText::TLineMeaning::Key, "k]", "1"},
};

TEST(IniTextMeaning, TellsSectionsKeysAndTheRest)
{
    for (const TMeaningCase& c : MeaningCases) {
        SCOPED_TRACE(::testing::PrintToString(c.Line));
        const IniText::TLineMeaning meaning = IniText::MeaningOf(c.Line);
        EXPECT_EQ(meaning.Kind, c.Kind);
        EXPECT_EQ(meaning.Name, c.Name);
        EXPECT_EQ(meaning.Value, c.Value);
    }
}

// The order of Keys gives the order of Values. Section and key names match without regard to case,
// as "[score]" and "win" show.
constexpr std::string_view Keys[] = {"WIN", "lose", "NOW"};
using TValues = std::vector<std::optional<int32_t>>;

struct TValuesCase
{
    const char* Name;
    std::string Text;
    TValues Values;
};

// Values may be in single or double quotes and may be signed hex. Only the first of duplicate keys
// counts, even when it is unreadable, and only the first matching section is read. Values outside
// int32 give nullopt, while both int32 bounds are read.
const TValuesCase ValuesCases[] = {
    {"all three", "[SCORE]\nwin=1\nLOSE = '2'\nNOW=\"-0x1A\"\n", {1, 2, -26}},
    {"first of duplicates, readable or not",
     "[score]\nWIN=x\nWIN=2\nNOW=3\nNOW=4",
     {std::nullopt, std::nullopt, 3}},
    {"the section ends at the next section",
     "[SCORE]\nWIN=1\n[SCORE]\nLOSE=2\n",
     {1, std::nullopt, std::nullopt}},
    {"other sections and lines before any",
     "NOW=9\n[OTHER]\nLOSE=8\n[SCORE]\r\nNOW=3",
     {std::nullopt, std::nullopt, 3}},
    {"a number NULs end, one they split",
     "[SCORE]\nWIN=10\0\0\nNOW=1\0 2\n"s,
     {10, std::nullopt, std::nullopt}},
    {"beyond 32 bits",
     "[SCORE]\nWIN=99999999999\nLOSE=2147483647\nNOW=-2147483648",
     {std::nullopt, 2147483647, INT32_MIN}},
};

// The whole text and the text in parts read the same values; a line over the limit is no key.
TEST(IniTextValues, AreTheFirstOfEachKeyInTheFirstSection)
{
    for (const TValuesCase& c : ValuesCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IniText::ValuesIn(c.Text, "SCORE", Keys), c.Values);
        // A limit of 64 bytes is above every line in the cases. The loop stops when Feed reports
        // that nothing more can change.
        IniText::TKeysReader reader("SCORE", Keys, 64);
        for (const char byte : c.Text)
            if (!reader.Feed(std::string_view(&byte, 1)))
                break;
        reader.Finish();
        EXPECT_EQ(reader.Values(), c.Values);
    }
    // With limit 7, "[SCORE]" fits exactly and "LOSE=123" is 8 bytes, so it is too long and is not
    // read as a key. Feed still returns true because LOSE remains open.
    IniText::TKeysReader reader("SCORE", Keys, 7);
    EXPECT_TRUE(reader.Feed("[SCORE]\nWIN=12\nLOSE=123\nNOW=3"));
    reader.Finish();
    EXPECT_EQ(reader.Values(), (TValues{12, std::nullopt, 3}));
}

// Feed returns false once the part it was given leaves nothing to change: every key has been
// found, or the section has ended.
TEST(IniTextValues, ReadingStopsOnceNothingCanChange)
{
    IniText::TKeysReader found("SCORE", Keys);
    EXPECT_TRUE(found.Feed("[SCORE]\nWIN=1\nNOW=2\n"));
    EXPECT_FALSE(found.Feed("LOSE=3\n"));
    IniText::TKeysReader ended("SCORE", Keys);
    EXPECT_TRUE(ended.Feed("[SCORE]\nWIN=1\n"));
    // Values keeps what was found before the next section header.
    EXPECT_FALSE(ended.Feed("[OTHER]\n"));
    EXPECT_EQ(ended.Values(), (TValues{1, std::nullopt, std::nullopt}));
}

struct TNameCase
{
    std::string Name;
    bool Section;
    bool Key;
};

// A name must be non-empty, with no blank, tab or NUL at either end and no CR or LF. A section
// name may not contain ']'. A key name may not contain '=' or start with '[', ';' or '#'.
const TNameCase NameCases[] = {
    {"SCORE", true, true},  {"a b", true, true},    {"", false, false},    {" a", false, false},
    {"a\t", false, false},  {"a\0"s, false, false}, {"a\0b"s, true, true}, {"a\nb", false, false},
    {"a\rb", false, false}, {"a]", false, true},    {"a=b", true, false},  {"[a", true, false},
    {";a", true, false},    {"#a", true, false},    {"a;", true, true},
};

TEST(IniTextNames, WritableNamesReadBack)
{
    for (const TNameCase& c : NameCases) {
        SCOPED_TRACE(::testing::PrintToString(c.Name));
        EXPECT_EQ(IniText::IsWritableSection(c.Name), c.Section);
        EXPECT_EQ(IniText::IsWritableKey(c.Name), c.Key);
    }
}

struct TWithKeyCase
{
    const char* Name;
    std::string Before;
    const char* Section;
    const char* Key;
    std::string After;
};

// With "\r\n" as the line end of a new file, to tell it from the text's own.
const TWithKeyCase WithKeyCases[] = {
    {"empty text takes the new file's line end", "", "S", "K", "[S]\r\nK=7\r\n"},
    {"one line takes it too", "[S]", "S", "K", "[S]\r\nK=7"},
    {"a new section takes the first line's end", "a\nb\r\n", "T", "K", "a\nb\r\n[T]\nK=7\n"},
    {"after a last line without an end", "[S]\r\nA=1\nB=2", "S", "K", "[S]\r\nA=1\nB=2\r\nK=7"},
    {"a new key takes the end of the line before it", "[S]\nA=1\r\n\n[T]\n", "S", "K",
     "[S]\nA=1\r\nK=7\r\n\n[T]\n"},
    {"a value in place, blanks and NULs kept", "[S]\nK = 1\0 \n"s, "S", "K", "[S]\nK = 7\0 \n"s},
    {"a value beyond 32 bits replaced", "[S]\nK=99999999999\n", "S", "K", "[S]\nK=7\n"},
    {"after the byte order mark", "\xEF\xBB\xBF[S]\nK=1\n", "S", "K", "\xEF\xBB\xBF[S]\nK=7\n"},
    {"a first section of the name only", "[S]\nA=1\n[S]\nK=1\n", "s", "k",
     "[S]\nA=1\nk=7\n[S]\nK=1\n"},
};

TEST(IniTextWithKey, ChangesOnlyTheValueOrTheLinesItAdds)
{
    for (const TWithKeyCase& c : WithKeyCases) {
        SCOPED_TRACE(c.Name);
        // An existing value is replaced in place, keeping the blanks and NULs around it. A new key
        // goes into the first matching section and takes the end of the line before it. A new
        // section takes the end of the first line. The given "\r\n" is used only when the text
        // offers no line end.
        EXPECT_EQ(IniText::WithKey(c.Before, c.Section, c.Key, "7", "\r\n"), c.After);
    }
}

struct TEncodingCase
{
    const char* Name;
    std::string Bytes;
    std::string Text;
    TTextEncoding Encoding;
};

// A mark chooses little- or big-endian; without a mark, the pattern of NULs decides. An odd length
// or an unpaired surrogate leaves the bytes undecoded and marks them Undecided.
const TEncodingCase EncodingCases[] = {
    {"bytes", "[S]\n\xE6\x88\x90", "[S]\n\xE6\x88\x90", TTextEncoding::Bytes},
    {"a NUL first is no UTF-16", "\0\xFF\n"s, "\0\xFF\n"s, TTextEncoding::Bytes},
    {"nor a NUL after a byte above ASCII", "\xFF\0"s, "\xFF\0"s, TTextEncoding::Bytes},
    {"nor one NUL byte", "\0"s, "\0"s, TTextEncoding::Bytes},
    {"UTF-16 with its mark", "\xFF\xFE[\0\x10\x62\x3D\xD8\x1E\xDD"s,
     "[\xE6\x88\x90\xF0\x9F\x94\x9E", TTextEncoding::Utf16LittleEndian},
    {"big-endian UTF-16 with its mark", "\xFE\xFF\0k"s, "k", TTextEncoding::Utf16BigEndian},
    {"a mark alone", "\xFF\xFE", "", TTextEncoding::Utf16LittleEndian},
    {"UTF-16 without a mark", "k\0=\0\x10\x62"s, "k=\xE6\x88\x90",
     TTextEncoding::Utf16LittleEndianUnmarked},
    {"big-endian UTF-16 without a mark", "\0k\0\0"s, "k\0"s, TTextEncoding::Utf16BigEndianUnmarked},
    {"an odd length", "\xFF\xFEk\0x"s, "\xFF\xFEk\0x"s, TTextEncoding::Undecided},
    {"an odd length without a mark", "k\0\n"s, "k\0\n"s, TTextEncoding::Undecided},
    {"a lone high surrogate", "\xFE\xFF\xD8\0\0k"s, "\xFE\xFF\xD8\0\0k"s, TTextEncoding::Undecided},
    {"a lone low surrogate", "k\0\0\xDC"s, "k\0\0\xDC"s, TTextEncoding::Undecided},
    {"a high surrogate at the end", "k\0\0\xD8"s, "k\0\0\xD8"s, TTextEncoding::Undecided},
};

// Every file comes back byte for byte from the text it reads as.
TEST(FileText, IsDecodedWholeOrLeftUndecidedAndComesBackTheSame)
{
    for (const TEncodingCase& c : EncodingCases) {
        SCOPED_TRACE(c.Name);
        const TFileText text = DecodeFileText(c.Bytes);
        EXPECT_EQ(text.Text, c.Text);
        EXPECT_EQ(text.Encoding, c.Encoding);
        // An Undecided text can't be written back, so encoding it gives nullopt.
        if (text.Encoding == TTextEncoding::Undecided)
            EXPECT_EQ(EncodeFileText(text.Text, text.Encoding), std::nullopt);
        else
            EXPECT_EQ(EncodeFileText(text.Text, text.Encoding), c.Bytes);
    }
}

// What is written reads back in the encoding it was written in, or is not written.
TEST(FileText, IsNotWrittenWhereItWouldReadAsAnotherEncoding)
{
    // Bytes are written only if they would read back as Bytes. A leading NUL before a line end
    // would read as UTF-16, as would "K\0" or a leading FF FE. A NUL followed by a byte above
    // ASCII is accepted.
    EXPECT_EQ(EncodeFileText("\0\n[S]\nK=1\n"s, TTextEncoding::Bytes), std::nullopt);
    EXPECT_EQ(EncodeFileText("K\0"s, TTextEncoding::Bytes), std::nullopt);
    EXPECT_EQ(EncodeFileText("\xFF\xFE", TTextEncoding::Bytes), std::nullopt);
    EXPECT_EQ(EncodeFileText("\0\x80"s, TTextEncoding::Bytes), "\0\x80"s);
    // An unmarked empty file would read back as Bytes, so it is refused; a marked empty file is
    // just its mark.
    EXPECT_EQ(EncodeFileText("", TTextEncoding::Utf16LittleEndianUnmarked), std::nullopt);
    EXPECT_EQ(EncodeFileText("[", TTextEncoding::Utf16BigEndianUnmarked), "\0["s);
    EXPECT_EQ(EncodeFileText("", TTextEncoding::Utf16BigEndian), "\xFE\xFF");
    // A name of bytes that are not UTF-8 cannot go into UTF-16.
    EXPECT_EQ(EncodeFileText("[\xD7OZ]", TTextEncoding::Utf16LittleEndian), std::nullopt);
    // Text that encodes a surrogate is refused.
    EXPECT_EQ(EncodeFileText("[\xED\xA0\x80]", TTextEncoding::Utf16BigEndianUnmarked),
              std::nullopt);
    // Overlong forms are refused too.
    EXPECT_EQ(EncodeFileText("[\xC0\xAF]", TTextEncoding::Utf16BigEndianUnmarked), std::nullopt);
    // Lead bytes beyond the four-byte forms (F8 to FF) start no character.
    for (const char* lead : {"\xF8", "\xF9", "\xFC", "\xFF"})
        EXPECT_EQ(EncodeFileText("[" + std::string(lead) + "\xA8\xB6\xAE]",
                                 TTextEncoding::Utf16LittleEndian),
                  std::nullopt)
            << lead;
}
} // namespace
