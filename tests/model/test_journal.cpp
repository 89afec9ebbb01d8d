// The journal of a write in place: only a whole journal is one, and it applies only to a file
// that holds its old content or a state that its write passes through, also after a power cut
// (blocks of the new content written or not, blocks never written reading as zeros).
#include "platform/Journal.h"

#include <gtest/gtest.h>

#include <string>

using Journal::TFileState;

// Decode accepts exactly the bytes that Encode produced.
TEST(Journal, OnlyAWholeJournalDecodes)
{
    const std::string old = "[SCORE]\nWIN=1\nNOW=-10\n";
    const std::string now = "[SCORE]\nWIN=2\nNOW=1\n";
    const std::string bytes = Journal::Encode(old, now);
    const auto whole = Journal::Decode(bytes);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->Old, old);
    EXPECT_EQ(whole->New, now);
    // Every strict prefix, including the empty one, is rejected, as a journal cut off mid-write
    // would be.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(Journal::Decode(bytes.substr(0, cut))) << "cut at " << cut;
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string torn = bytes;
        // Flipping bit 0x10 of any single byte must make Decode fail.
        torn[at] = static_cast<char>(torn[at] ^ 0x10);
        EXPECT_FALSE(Journal::Decode(torn)) << "byte " << at << " changed";
    }
    // A trailing extra byte is rejected too.
    EXPECT_FALSE(Journal::Decode(bytes + "x"));
    // An empty old and new content still make a valid journal.
    EXPECT_TRUE(Journal::Decode(Journal::Encode("", "")));
}

struct TStateCase
{
    const char* Name;
    std::string File;
    TFileState State;
};

TEST(Journal, FileStateAgainstTheJournal)
{
    // Old is 15 bytes and New is 13 bytes, so a new write that is not yet cut leaves New followed
    // by "0\n", the last two bytes of Old.
    const Journal::TJournal journal{"WIN=12\nNOW=-10\n", "WIN=13\nNOW=1\n"};
    // The old content counts as Unfinished rather than as a separate state, since the write may
    // not have started. Any mix of new bytes, old bytes and zeroed blocks that stays within Old's
    // length is also Unfinished.
    const TStateCase cases[] = {
        {"old content", journal.Old, TFileState::Unfinished},
        {"new content", journal.New, TFileState::New},
        {"new written, not cut yet", journal.New + journal.Old.substr(journal.New.size()),
         TFileState::Unfinished},
        {"first bytes of the new", journal.New.substr(0, 5) + journal.Old.substr(5),
         TFileState::Unfinished},
        {"a block never written", std::string(7, '\0') + journal.New.substr(7),
         TFileState::Unfinished},
        {"cut before the old end", journal.Old.substr(0, 9), TFileState::Unfinished},
        {"newer results", "WIN=14\nNOW=2\n", TFileState::Other},
        {"longer than either", journal.Old + "X", TFileState::Other},
        {"another text", "[OTHER]\n", TFileState::Other},
    };
    for (const TStateCase& c : cases)
        EXPECT_EQ(Journal::StateOf(c.File, journal), c.State) << c.Name;
}

TEST(Journal, ReadersSeeTheNewContentOfAnUnfinishedTrustedWrite)
{
    const std::string old = "WIN=12\n";
    const std::string now = "WIN=3\n";
    // half is the first five bytes of "WIN=3\n" followed by the last two of "WIN=12\n", a state
    // the write passes through.
    const std::string half = "WIN=32\n";
    // The third field marks the found journal as trusted, as its untrusted twin shows.
    const Journal::TFound trusted{"j", Journal::Encode(old, now), true};
    const Journal::TFound untrusted{"j", Journal::Encode(old, now), false};
    // Dropping the first byte makes Decode fail, so this journal is ignored.
    const Journal::TFound torn{"j", Journal::Encode(old, now).substr(1), true};
    EXPECT_EQ(Journal::Visible(half, {trusted}), now);
    EXPECT_EQ(Journal::Visible(old, {trusted}), now);
    EXPECT_EQ(Journal::Visible(half, {untrusted}), half);
    EXPECT_EQ(Journal::Visible(half, {torn}), half);
    // A file that matches neither content nor any step between them is shown as it is.
    EXPECT_EQ(Journal::Visible("WIN=99\n", {trusted}), "WIN=99\n");
}
