#pragma once
// The journal of a write in place: a file beside the data file that holds what the file held
// before and what it is to hold, with a checksum, so that a write cut short by a kill or a power
// cut can be finished by the next writer, and a reader sees the whole old or the whole new
// content. The bytes and the decisions are the same on every system; each system's FileReplace
// reads, writes and clears the journal files (JournalFiles below).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Journal {

struct TJournal
{
    std::string Old; // what the file held when the write began
    std::string New; // what the write puts into it
};

// The journal's bytes: a header line, the two lengths, the two contents and a checksum of all
// that comes before it.
std::string Encode(std::string_view Old, std::string_view New);

// The journal in Bytes, or nullopt when they are not one whole journal (cut short, torn by a
// power cut, or something else under the name).
std::optional<TJournal> Decode(std::string_view Bytes);

// What the data file holds, measured against a journal.
enum class TFileState {
    New,        // the write is done
    Unfinished, // the old content, or a write of the new one that stopped part way
    Other,      // neither: the journal is older than what the file holds and is not applied
};
// A write that stopped part way leaves every byte as the old or the new content has it at that
// place, or zero where a block never reached the disk, and a length up to the longer of the two.
TFileState StateOf(std::string_view File, const TJournal& Journal);

// One journal file found beside a data file.
struct TFound
{
    std::string Name;
    std::string Bytes;
    // Its owner may write the data file, so its content is taken as a write of the data file.
    bool Trusted = false;
};

// The content that readers see: File, or the new content of a trusted whole journal whose write
// File is the unfinished state of.
std::string Visible(std::string File, const std::vector<TFound>& Journals);

} // namespace Journal
