/*
 * Checks the reader of gzipped tar archives, mostly on archives built in memory by `TarGzWriter`
 * and once on archives of the system's `tar`. The reader is a forward-only stream: `next()` moves
 * to the following entry, and `read()` or `readAll()` take the data of the entry it stands on. The
 * helper `readAll` runs through a whole archive and keeps every entry, so a test can compare the
 * list or expect a `TarError` from any stage. Damage, truncation and too much inflated data all
 * have to end in that exception.
 */
#include "core/update/TarReader.h"

#include "tests/support/TempDir.h"
#include "tools/update-standin/TarGzWriter.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using tools::TarGzWriter;

// A copy of one entry together with its data, kept because the reader has moved on by the time the
// checks run.
struct Read {
    std::string path;
    TarEntry::Type type;
    uint32_t mode;
    std::string content;
    std::string link;
};

std::vector<Read> readAll(const std::string& archive) {
    // The first limit, 16 MiB, is for the inflated stream as a whole; the 1 MiB given to `readAll`
    // below is for one entry. Content has to be fetched inside the loop, before `next()` leaves
    // the entry.
    TarGzReader reader(archive, 1 << 24);
    std::vector<Read> out;
    while (const auto entry = reader.next())
        out.push_back({entry->path, entry->type, entry->mode, reader.readAll(1 << 20), entry->linkTarget});
    return out;
}

TEST(TarReaderTest, EntriesOfEveryKind) {
    // 5 + 120 + 4 = 129 characters, more than the 100 bytes of a tar header's name field, so the
    // name needs the format's long-name handling.
    const std::string longName = "deep/" + std::string(120, 'n') + ".txt";
    const std::string archive = TarGzWriter()
                                    .directory("./")
                                    .file("./a.txt", "alpha", 0640)
                                    .file("./empty", "")
                                    .file("./big", std::string(5000, 'x'), 0755)
                                    .symlink("./link", "a.txt")
                                    .hardlink("./hard", "./a.txt")
                                    .file(longName, "long")
                                    .special("./fifo", '6')
                                    .gzip();
    const std::vector<Read> entries = readAll(archive);
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].path, "./");
    EXPECT_EQ(entries[0].type, TarEntry::Type::directory);
    EXPECT_EQ(entries[1].content, "alpha");
    EXPECT_EQ(entries[1].mode, 0640u);
    EXPECT_EQ(entries[2].content, "");
    EXPECT_EQ(entries[3].content, std::string(5000, 'x'));
    EXPECT_EQ(entries[4].type, TarEntry::Type::symlink);
    EXPECT_EQ(entries[4].link, "a.txt");
    EXPECT_EQ(entries[5].type, TarEntry::Type::hardlink);
    EXPECT_EQ(entries[6].path, longName);
    EXPECT_EQ(entries[6].content, "long");
    EXPECT_EQ(entries[7].type, TarEntry::Type::other);
}

TEST(TarReaderTest, SkipsUnreadDataAndReadsInPieces) {
    const std::string archive = TarGzWriter().file("one", std::string(1500, '1')).file("two", "2222").gzip();
    TarGzReader reader(archive, 1 << 20);
    // Only 10 of the 1500 bytes of "one" are read. The following `next()` must skip the other 1490
    // and the padding up to 1536, the next multiple of 512, to land on the header of "two".
    ASSERT_TRUE(reader.next());
    char piece[10];
    EXPECT_EQ(reader.read(piece, sizeof piece), 10u);
    const auto second = reader.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path, "two");
    EXPECT_EQ(reader.readAll(100), "2222");
    EXPECT_EQ(reader.read(piece, sizeof piece), 0u);
    // Asked twice: the end of the archive is a lasting state, and a further call neither throws
    // nor starts again.
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.next());
}

TEST(TarReaderTest, MembersOfSeveralGzipStreams) {
    const std::string tar = TarGzWriter().file("a", "1").file("b", "2").tar();
    // The cut at 1024 falls after the 512-byte header and the one data block of "a", so the second
    // gzip stream begins with the header of "b". The reader must go on into it instead of stopping
    // at the end of the first.
    const std::string archive =
        TarGzWriter::compress(tar.substr(0, 1024)) + TarGzWriter::compress(tar.substr(1024));
    const auto entries = readAll(archive);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].content, "2");
}

TEST(TarReaderTest, BrokenArchivesThrow) {
    const std::string tar = TarGzWriter().file("a.txt", std::string(3000, 'a')).tar();
    std::string badSum = tar;
    // Changes the first letter of the name without updating the header's check sum, so the two
    // disagree.
    badSum[0] = 'b';
    std::string badSize = tar;
    badSize[124] = 'x';
    const std::string gz = TarGzWriter::compress(tar);
    struct Case {
        const char* label;
        std::string archive;
    };
    const Case cases[] = {
        {"not gzip", tar},
        {"gzip cut off", gz.substr(0, gz.size() / 2)},
        {"gzip check sum",
         [&] {
             std::string broken = gz;
             // A gzip stream ends with a 4-byte CRC and a 4-byte length, so the sixth byte from
             // the end lies in the CRC. The compressed data itself stays intact.
             broken[broken.size() - 6] ^= 0x55;
             return broken;
         }()},
        {"header check sum", TarGzWriter::compress(badSum)},
        {"size field", TarGzWriter::compress(badSize)},
        {"data cut off", TarGzWriter::compress(tar.substr(0, 1024))},
        {"header cut off", TarGzWriter::compress(tar.substr(0, 100))},
    };
    for (const auto& c : cases)
        EXPECT_THROW(readAll(c.archive), TarError) << c.label;
}

TEST(TarReaderTest, InflatedSizeIsBounded) {
    const std::string archive = TarGzWriter().file("zeros", std::string(1 << 20, '\0')).gzip();
    EXPECT_LT(archive.size(), 8192u);
    // The 1 MiB of zeros packs into less than 8 KiB, so only a limit on the inflated bytes can
    // stop it. No data is read here: skipping an entry inflates it too, and that must count
    // towards the 64 KiB.
    TarGzReader reader(archive, 64 * 1024);
    EXPECT_THROW(
        {
            while (reader.next()) {
            }
        },
        TarError);
}

// Archives of the system's tar in its own and the POSIX formats: long names, prefixes and
// extended headers read the same.
TEST(TarReaderTest, ArchivesOfGnuTar) {
    test::TempDir folder;
    // With the leading "./" this path has 146 characters. That is too long for the name field
    // alone, yet ustar can still split it at a slash into prefix and name.
    const std::string deep =
        "d/" + std::string(60, 'p') + "/" + std::string(60, 'q') + "/name-longer-than.txt";
    std::filesystem::create_directories(folder / "src" / std::filesystem::path(deep).parent_path());
    test::writeFile(folder / "src" / deep, "deep file");
    test::writeFile(folder / "src" / "top.txt", "top");
    for (const char* format : {"gnu", "pax", "ustar"}) {
        const auto out = folder / (std::string(format) + ".tar.gz");
        const std::string command = "tar --format=" + std::string(format) + " -czf '" + out.string() +
                                    "' -C '" + (folder / "src").string() + "' . 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            // A failing `tar` is reported, and the remaining formats are still tested.
            ADD_FAILURE() << "tar failed for " << format;
            continue;
        }
        std::map<std::string, std::string> files;
        for (const Read& entry : readAll(test::readFile(out)))
            if (entry.type == TarEntry::Type::file) files[entry.path] = entry.content;
        // `operator[]` yields an empty string for a path that was not found, so a missing entry
        // shows up as a failed comparison.
        EXPECT_EQ(files["./top.txt"], "top") << format;
        EXPECT_EQ(files["./" + deep], "deep file") << format;
    }
}

} // namespace
} // namespace ondrel
