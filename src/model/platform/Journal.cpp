/*
 * Packs an old and a new file content into one journal and reads it back. Encode writes a header
 * line, the two lengths, both contents and an FNV-1a checksum of all before it; Decode accepts
 * only bytes whose header, lengths and checksum all agree. StateOf and Visible use a decoded
 * journal to tell whether the data file is a write that stopped part way.
 */
#include "platform/Journal.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr std::string_view Header = "poramina in-place write\n";
constexpr size_t NumberBytes = 8;

// FNV-1a: enough to tell a whole journal from one that a kill or a power cut left torn.
uint64_t Checksum(std::string_view bytes)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

void AppendNumber(std::string& out, uint64_t value)
{
    // Least significant byte first, so NumberAt reads back the same value on any system.
    for (size_t i = 0; i < NumberBytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

uint64_t NumberAt(std::string_view bytes, size_t at)
{
    uint64_t value = 0;
    for (size_t i = 0; i < NumberBytes; ++i)
        value |= uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return value;
}

bool IsUnfinishedWrite(std::string_view file, const Journal::TJournal& journal)
{
    // Each byte must match the old or the new content at its place, or be zero: for old "abc" and
    // new "xy", "xyc", "ab" and an empty file pass, "xyz" does not.
    if (file.size() > std::max(journal.Old.size(), journal.New.size()))
        return false;
    for (size_t i = 0; i < file.size(); ++i) {
        const bool fromNew = i < journal.New.size() && file[i] == journal.New[i];
        const bool fromOld = i < journal.Old.size() && file[i] == journal.Old[i];
        if (!fromNew && !fromOld && file[i] != '\0')
            return false;
    }
    return true;
}
} // namespace

std::string Journal::Encode(std::string_view Old, std::string_view New)
{
    std::string out(Header);
    AppendNumber(out, Old.size());
    AppendNumber(out, New.size());
    out.append(Old).append(New);
    AppendNumber(out, Checksum(out));
    return out;
}

std::optional<Journal::TJournal> Journal::Decode(std::string_view Bytes)
{
    constexpr size_t Fixed = Header.size() + 3 * NumberBytes;
    if (Bytes.size() < Fixed || !Bytes.starts_with(Header))
        return std::nullopt;
    const uint64_t oldSize = NumberAt(Bytes, Header.size());
    const uint64_t newSize = NumberAt(Bytes, Header.size() + NumberBytes);
    const size_t contents = Bytes.size() - Fixed;
    // The lengths must fill the contents exactly; testing oldSize first keeps contents - oldSize
    // from wrapping on a huge stored length.
    if (oldSize > contents || newSize != contents - oldSize)
        return std::nullopt;
    const size_t checked = Bytes.size() - NumberBytes;
    if (NumberAt(Bytes, checked) != Checksum(Bytes.substr(0, checked)))
        return std::nullopt;
    const size_t start = Header.size() + 2 * NumberBytes;
    return TJournal{std::string(Bytes.substr(start, oldSize)),
                    std::string(Bytes.substr(start + oldSize, newSize))};
}

Journal::TFileState Journal::StateOf(std::string_view File, const TJournal& Journal)
{
    // Tested first, since a file equal to New would also pass the byte test and count as
    // Unfinished.
    if (File == Journal.New)
        return TFileState::New;
    return IsUnfinishedWrite(File, Journal) ? TFileState::Unfinished : TFileState::Other;
}

std::string Journal::Visible(std::string File, const std::vector<TFound>& Journals)
{
    // The first trusted journal that decodes and finds File unfinished wins; untrusted or torn
    // ones are skipped, and with none File is returned as read.
    for (const TFound& found : Journals) {
        if (!found.Trusted)
            continue;
        std::optional<TJournal> journal = Decode(found.Bytes);
        if (journal && StateOf(File, *journal) == TFileState::Unfinished)
            return std::move(journal->New);
    }
    return File;
}
