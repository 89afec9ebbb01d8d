#include "platform/Utf16Text.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace {
constexpr std::string_view LittleEndianMark = "\xFF\xFE";
constexpr std::string_view BigEndianMark = "\xFE\xFF";

uint32_t UnitAt(std::string_view bytes, size_t at, bool big)
{
    const auto low = static_cast<unsigned char>(bytes[at + (big ? 1 : 0)]);
    const auto high = static_cast<unsigned char>(bytes[at + (big ? 0 : 1)]);
    return static_cast<uint32_t>(high) << 8 | low;
}

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUnit(std::string& out, uint32_t unit, bool big)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += big ? high : low;
    out += big ? low : high;
}

// The code point that starts at text[at], and how many bytes it takes; none where the text is
// not well-formed UTF-8 there (a name of other bytes put into the text).
std::optional<uint32_t> CodePointAt(std::string_view text, size_t at, size_t& length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    length = first < 0x80   ? 1
             : first < 0xC0 ? 0
             : first < 0xE0 ? 2
             : first < 0xF0 ? 3
             : first < 0xF8 ? 4
                            : 0;
    if (length == 0 || at + length > text.size())
        return std::nullopt;
    if (length == 1)
        return first;
    uint32_t c = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (byte(i) & 0x3F);
    }
    constexpr uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return std::nullopt;
    return c;
}

bool IsBigEndian(TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf16BigEndian ||
           encoding == TTextEncoding::Utf16BigEndianUnmarked;
}

bool IsMarked(TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf16LittleEndian ||
           encoding == TTextEncoding::Utf16BigEndian;
}

// The encoding that a file's first bytes suggest: UTF-16 by its byte order mark, or by a first
// character that is ASCII with a NUL beside it, which no text of single bytes has.
TTextEncoding SuggestedEncoding(std::string_view bytes)
{
    if (bytes.starts_with(LittleEndianMark))
        return TTextEncoding::Utf16LittleEndian;
    if (bytes.starts_with(BigEndianMark))
        return TTextEncoding::Utf16BigEndian;
    if (bytes.size() < 2)
        return TTextEncoding::Bytes;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first > 0 && first < 0x80 && second == 0)
        return TTextEncoding::Utf16LittleEndianUnmarked;
    if (first == 0 && second > 0 && second < 0x80)
        return TTextEncoding::Utf16BigEndianUnmarked;
    return TTextEncoding::Bytes;
}

// The UTF-16 units from bytes[at] on, in UTF-8; none when they are not whole UTF-16 (an odd
// length, a lone surrogate), which would not come back the same.
std::optional<std::string> DecodeUtf16(std::string_view bytes, size_t at, bool big)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string text;
    text.reserve(bytes.size() / 2);
    for (; at < bytes.size(); at += 2) {
        uint32_t c = UnitAt(bytes, at, big);
        if (c >= 0xDC00 && c < 0xE000)
            return std::nullopt;
        if (c >= 0xD800 && c < 0xDC00) {
            const uint32_t next = at + 2 < bytes.size() ? UnitAt(bytes, at + 2, big) : 0;
            if (next < 0xDC00 || next >= 0xE000)
                return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            at += 2;
        }
        AppendUtf8(text, c);
    }
    return text;
}

// UTF-8 text as UTF-16, with the byte order mark where the encoding has one; none for text that
// is not UTF-8.
std::optional<std::string> Utf16Of(std::string_view text, TTextEncoding encoding)
{
    const bool big = IsBigEndian(encoding);
    const std::string_view mark = big ? BigEndianMark : LittleEndianMark;
    std::string bytes(IsMarked(encoding) ? mark : std::string_view());
    bytes.reserve(2 + text.size() * 2);
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        const std::optional<uint32_t> c = CodePointAt(text, at, length);
        if (!c)
            return std::nullopt;
        at += length;
        if (*c < 0x10000) {
            AppendUnit(bytes, *c, big);
        } else {
            AppendUnit(bytes, 0xD800 + ((*c - 0x10000) >> 10), big);
            AppendUnit(bytes, 0xDC00 + ((*c - 0x10000) & 0x3FF), big);
        }
    }
    return bytes;
}
} // namespace

TFileText DecodeFileText(std::string bytes)
{
    const TTextEncoding suggested = SuggestedEncoding(bytes);
    if (suggested == TTextEncoding::Bytes)
        return {std::move(bytes), suggested};
    std::optional<std::string> text =
        DecodeUtf16(bytes, IsMarked(suggested) ? 2 : 0, IsBigEndian(suggested));
    if (!text)
        return {std::move(bytes), TTextEncoding::Undecided};
    return {std::move(*text), suggested};
}

std::optional<std::string> EncodeFileText(std::string_view text, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Undecided)
        return std::nullopt;
    std::optional<std::string> bytes =
        encoding == TTextEncoding::Bytes ? std::string(text) : Utf16Of(text, encoding);
    // Text put in front of a file of no or a few bytes could make it look like UTF-16.
    if (!bytes || SuggestedEncoding(*bytes) != encoding)
        return std::nullopt;
    return bytes;
}
