/*
 * Checks how Gzip::inflateIfNeeded treats whole, damaged, joined and oversized gzip files as well
 * as files that are not gzip. Most tests pass bytes through outcome, which writes them to an input
 * file, inflates it and turns the result into one string, so tables of cases can compare success
 * and failure alike. Afterwards leftovers shows whether a temporary file stayed behind. Tests that
 * look at the output file itself, or at another kind of exception, call the inflater directly.
 */
#include "core/guide/Gzip.h"

#include "GuideTestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace ondrel;
using ondrel::test::gzipBytes;
using ondrel::test::GzipMember;

namespace {

class GzipTest : public ::testing::Test {
protected:
    std::filesystem::path input(const std::string& bytes) {
        // The counter gives each input its own name, so a case never overwrites the file of an
        // earlier one.
        std::filesystem::path file = inputs_ / ("in" + std::to_string(++count_));
        test::writeFile(file, bytes);
        return file;
    }
    // The inflated text, or the error's text prefixed with "error: ".
    std::string outcome(const std::string& bytes) {
        try {
            // No path means the input was not taken for gzip. An output file is removed once read,
            // so leftovers counts just what the inflater failed to clean up.
            std::optional<std::filesystem::path> out = Gzip::inflateIfNeeded(input(bytes));
            if (!out) return "absent";
            std::string text = test::readFile(*out);
            std::filesystem::remove(*out);
            return text;
        } catch (const Gzip::GzipError& e) {
            return std::string("error: ") + e.what();
        }
    }
    size_t leftovers() const { return temp_.files().size(); }

    test::PrivateTemp temp_;
    test::TempDir inputs_;
    int count_ = 0;
};

const std::string kDoc = "<?xml version=\"1.0\"?><tv><programme/></tv>";

std::string lettersOf(size_t n) {
    // The fixed seed gives the same text on every run. Random letters carry about 4.7 bits each,
    // so 900,000 of them still take over 500 KB compressed and need several reads.
    std::mt19937 random(7);
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>('a' + random() % 26));
    return s;
}

TEST_F(GzipTest, InflatesMembers) {
    const std::string big = lettersOf(900'000); // several 256 KiB pieces out and in
    std::string corruptTrailer = gzipBytes(GzipMember(kDoc));
    // The trailer is the last eight bytes, CRC then length, so this damages the third CRC byte.
    corruptTrailer[corruptTrailer.size() - 6] ^= 0x55;
    std::string shortTrailer = gzipBytes(GzipMember(kDoc));
    // Leaves three of the eight trailer bytes.
    shortTrailer.resize(shortTrailer.size() - 5);
    // A wrong or short trailer does not spoil the text, joined members yield their texts in order,
    // and bytes after a member that do not start another are ignored. An empty member gives an
    // empty file, not "absent".
    const std::pair<std::string, std::string> cases[] = {
        {gzipBytes(GzipMember(kDoc)), kDoc},
        {gzipBytes(GzipMember(kDoc).withName("guide.xml")), kDoc},
        {gzipBytes(GzipMember(kDoc).withExtra("").withComment("made here").withHeaderCrc()), kDoc},
        {gzipBytes(GzipMember(kDoc).withExtra(std::string(300, 'x')).withName("n").withComment("c")), kDoc},
        {gzipBytes(GzipMember("")), ""},
        {corruptTrailer, kDoc},
        {shortTrailer, kDoc},
        {gzipBytes(GzipMember("<tv>")) + gzipBytes(GzipMember("</tv>").withName("b")), "<tv></tv>"},
        {gzipBytes(GzipMember(kDoc)) + std::string(16, '\0'), kDoc}, // padding after the member
        {gzipBytes(GzipMember(kDoc)) + "garbage", kDoc},
        {gzipBytes(GzipMember(big)), big},
        {gzipBytes(GzipMember(big)) + gzipBytes(GzipMember(big)), big + big},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(outcome(cases[i].first), cases[i].second) << "case " << i;
    }
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(GzipTest, LeavesOtherFilesAlone) {
    // Neither an empty file, half of the two-byte gzip mark, nor the mark with its bytes swapped
    // counts as gzip.
    for (const std::string& bytes : {kDoc, std::string(), std::string("\x1f"), std::string("\x8b\x1f")}) {
        EXPECT_EQ(outcome(bytes), "absent");
    }
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(GzipTest, FailsOnBrokenMembers) {
    // Layout behind the cuts below: bytes 0-9 fixed, 10-11 extra length, 12-13 "ab", and from 14
    // the name with its closing zero.
    const std::string named = gzipBytes(GzipMember(kDoc).withExtra("ab").withName("guide.xml"));
    const std::string whole = gzipBytes(GzipMember(lettersOf(200'000)));
    // Missing trailer bytes are tolerated, but a cut of nine also takes the last byte of the body
    // and must fail. In the final case 14 bytes keep the whole ten-byte header and four of the
    // body, hence the inflate error instead of a header one.
    const std::pair<std::string, std::string> cases[] = {
        {named.substr(0, 2), "gzip header truncated"},
        {named.substr(0, 9), "gzip header truncated"},  // inside the fixed bytes
        {named.substr(0, 11), "gzip header truncated"}, // inside the extra length
        {named.substr(0, 13), "gzip header truncated"}, // inside the extra field
        {named.substr(0, 16), "gzip header truncated"}, // inside the name
        {std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + "\xff\xff this is not deflate data",
         "inflate error"},
        {whole.substr(0, whole.size() / 2), "inflate error"},     // body cut off: never a partial guide
        {whole.substr(0, whole.size() - 8 - 1), "inflate error"}, // cut just before the end of stream
        {gzipBytes(GzipMember(kDoc)) + "\x1f\x8b\x08",
         "gzip header truncated"}, // a second member cut in its header
        {gzipBytes(GzipMember(kDoc)) + gzipBytes(GzipMember(kDoc)).substr(0, 14), "inflate error"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(outcome(cases[i].first), "error: " + cases[i].second) << "case " << i;
    }
    // Some cases fail after part of the text was inflated; that partial output must be gone too.
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(GzipTest, WritesIntoThePrivateTemporaryFolder) {
    std::optional<std::filesystem::path> out = Gzip::inflateIfNeeded(input(gzipBytes(GzipMember(kDoc))));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->extension(), ".xml");
    // "epg-<process id>-<UUID>.xml": the next import can tell whether its run is still alive.
    const std::string owner = "epg-" + std::to_string(::getpid()) + "-";
    EXPECT_TRUE(out->filename().string().starts_with(owner));
    // A UUID takes 36 characters and ".xml" four.
    EXPECT_EQ(out->filename().string().size(), owner.size() + 36 + 4);
    EXPECT_TRUE(out->parent_path().string().starts_with(temp_.path().string()));
    // Readable and writable by the owner alone.
    EXPECT_EQ(std::filesystem::status(*out).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(GzipTest, MissingFileIsTheFileSystemsError) {
    // Called directly because outcome catches GzipError alone.
    EXPECT_THROW(Gzip::inflateIfNeeded(inputs_ / "missing"), std::system_error);
}

} // namespace

namespace {

TEST_F(GzipTest, InflatingPastTheBoundFailsAndLeavesNothing) {
    // A million equal characters shrink to a tiny file, so the bound has to be checked against the
    // inflated size, not the input's.
    const std::string document(1'000'000, '<');
    const std::filesystem::path bomb = input(gzipBytes(GzipMember(document)));
    try {
        Gzip::inflateIfNeeded(bomb, 100'000);
        ADD_FAILURE() << "no error";
    } catch (const Gzip::GzipError& e) {
        EXPECT_STREQ(e.what(), "inflated guide too large");
    }
    EXPECT_EQ(leftovers(), 0u);

    // The bound is inclusive: output of exactly that size passes.
    std::optional<std::filesystem::path> exact = Gzip::inflateIfNeeded(bomb, document.size());
    ASSERT_TRUE(exact);
    EXPECT_EQ(std::filesystem::file_size(*exact), document.size());
    std::filesystem::remove(*exact);
}

} // namespace
