/*
 * Builds small tar.gz archives in memory with TarGzWriter and checks how UpdatePackage judges and
 * writes them. The first tests give plain strings to entryPath, linkStaysInside and
 * decodeManifest. The later ones hand whole archives to survey, which reports what it found or
 * throws PackageError, and to unpack, which writes the entries into a new folder. The refusal
 * cases extend validPackage, apart from one built alone, so that the added entries are the reason
 * for the refusal.
 */
#include "core/update/UpdatePackage.h"

#include "tests/support/TempDir.h"
#include "tools/update-standin/TarGzWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using tools::TarGzWriter;

const std::string kManifest = R"({"id":"com.ondrel.player","versionCode":57})";

// Returned by value, so each test chains its own entries onto a fresh writer. The names carry the
// "./" prefix, which survey has to strip before it can find the manifest and the program.
TarGzWriter validPackage() {
    TarGzWriter writer;
    writer.directory("./")
        .file("./ondrel-update.json", kManifest)
        .file("./ondrel-player", "#!/bin/sh\n", 0755);
    return writer;
}

// An absent result means the path is refused, while an empty string means the top folder itself,
// so the two must stay distinct. Leading "./" parts and a trailing slash are dropped ("././x"
// gives "x"), but "a//b" and "a/./b" are refused rather than tidied, and "a/.." is refused
// although it would end at the top.
TEST(UpdatePackageTest, EntryPaths) {
    struct Case {
        const char* raw;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"./a/b.txt", "a/b.txt"},
        {"a/b/", "a/b"},
        {"./", ""},
        {".", ""},
        {"././x", "x"},
        {"/etc/passwd", {}},
        {"../x", {}},
        {"a/../../x", {}},
        {"a/..", {}},
        {"a//b", {}},
        {"a/./b", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatePackage::entryPath(c.raw), c.expected) << c.raw;
    // The length is passed because the literal alone would stop at the NUL and test just "a".
    EXPECT_EQ(UpdatePackage::entryPath(std::string("a\0b", 3)), std::nullopt);
}

// A target counts from the folder that holds the link. For "a/b/c" that is a/b, so "../../x" ends
// at the top and a third ".." leaves it. "x/../../.." from "a/b" goes a/x, a, top, outside.
TEST(UpdatePackageTest, LinksThatStayInside) {
    struct Case {
        const char* path;
        const char* target;
        bool inside;
    };
    const Case cases[] = {
        {"lib/libx.so", "libx.so.1", true},
        {"bin/prog", "../lib/prog", true},
        {"a/b/c", "../../x", true},
        {"a/b/c", "../../../x", false},
        {"top", "..", false},
        {"top", ".", true},
        {"top", "/usr/bin/sh", false},
        {"a/b", "x/../../..", false},
        {"a/b", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatePackage::linkStaysInside(c.path, c.target), c.inside) << c.path << " -> " << c.target;
}

// Types are strict: versionCode must be written as an integer, so both the text "57" and the
// number 57.0 make the whole manifest absent.
TEST(UpdatePackageTest, ManifestDecoding) {
    EXPECT_EQ(UpdatePackage::decodeManifest(kManifest), (UpdatePackage::Manifest{"com.ondrel.player", 57}));
    EXPECT_EQ(UpdatePackage::decodeManifest(R"({"id":"x","versionCode":"57"})"), std::nullopt);
    EXPECT_EQ(UpdatePackage::decodeManifest(R"({"id":"x","versionCode":57.0})"), std::nullopt);
    EXPECT_EQ(UpdatePackage::decodeManifest(R"({"versionCode":57})"), std::nullopt);
    EXPECT_EQ(UpdatePackage::decodeManifest(R"({"id":7,"versionCode":57})"), std::nullopt);
    EXPECT_EQ(UpdatePackage::decodeManifest("57"), std::nullopt);
}

TEST(UpdatePackageTest, SurveyOfAValidPackage) {
    const UpdatePackage::Survey survey = UpdatePackage::survey(validPackage().gzip());
    EXPECT_EQ(survey.manifest, (UpdatePackage::Manifest{"com.ondrel.player", 57}));
    EXPECT_TRUE(survey.hasProgram);

    const auto notRunnable = UpdatePackage::survey(
        TarGzWriter().file("ondrel-update.json", kManifest).file("ondrel-player", "x", 0644).gzip());
    EXPECT_FALSE(notRunnable.hasProgram);
    // A missing manifest or program does not throw; it shows in the result, so a caller has to
    // look at both fields.
    const auto noManifest = UpdatePackage::survey(TarGzWriter().file("ondrel-player", "x", 0755).gzip());
    EXPECT_FALSE(noManifest.manifest);
}

TEST(UpdatePackageTest, UnsafeEntriesAreRefused) {
    struct Case {
        const char* label;
        TarGzWriter archive;
    };
    std::vector<Case> cases;
    cases.push_back({"absolute path", validPackage().file("/etc/evil", "x")});
    cases.push_back({"dot-dot", validPackage().file("../evil", "x")});
    cases.push_back({"dot-dot inside", validPackage().file("./bin/../../evil", "x")});
    cases.push_back({"link leaving the folder", validPackage().symlink("./escape", "../../etc")});
    cases.push_back({"absolute link", validPackage().symlink("./escape", "/etc")});
    // Each entry is harmless alone, but once lib is a link, writing lib/x would put the file
    // wherever the link points.
    cases.push_back({"write through a link", validPackage().symlink("./lib", "bin").file("./lib/x", "x")});
    // The reverse order: lib already exists as a folder because of lib/x, so a link cannot take
    // its name.
    cases.push_back(
        {"link over a written folder", validPackage().file("./lib/x", "x").symlink("./lib", "bin")});
    cases.push_back({"hard link out", validPackage().hardlink("./h", "../../etc/passwd")});
    // A hard link needs its file to exist when it is made, so a name that comes later in the
    // archive is refused even though it lies inside.
    cases.push_back(
        {"hard link to nothing earlier", validPackage().hardlink("./h", "later").file("./later", "x")});
    cases.push_back({"file twice", validPackage().file("./ondrel-player", "again", 0755)});
    cases.push_back({"below a file", validPackage().file("./ondrel-player/x", "x")});
    // In the tar format type '3' is a character device and '6' a FIFO.
    cases.push_back({"device", validPackage().special("./dev", '3')});
    cases.push_back({"fifo", validPackage().special("./fifo", '6')});
    // "./" reduces to the empty path, the top folder, which cannot be a regular file. validPackage
    // is not used because it already has an entry of that name.
    cases.push_back({"top as a file", TarGzWriter().file("./", "x")});
    // Each link alone stays inside; followed one through the other they climb out.
    cases.push_back(
        {"chained links", validPackage().directory("./d/").symlink("./d/s", "..").symlink("./d/t", "s/..")});
    // As text, d/t points to d/s/.., which is d. Followed for real, d/s is the top folder and ".."
    // then leaves it. Here d/t comes before d/s is known, so checking a link only against earlier
    // entries would miss this.
    cases.push_back({"chained links, later one first",
                     validPackage().directory("./d/").symlink("./d/t", "s/..").symlink("./d/s", "..")});
    // up leads to a, upup to the top folder and out above it, so looking through a single link is
    // not enough.
    cases.push_back({"a chain of three", validPackage()
                                             .directory("./a/b/")
                                             .symlink("./a/b/up", "..")
                                             .symlink("./a/b/upup", "up/..")
                                             .symlink("./a/b/out", "upup/..")});
    // Links that resolve nowhere: each walk of them goes round.
    cases.push_back({"a loop of two", validPackage().symlink("./a", "b").symlink("./b", "a/..")});
    cases.push_back(
        {"a loop of two, later one first", validPackage().symlink("./b", "a/..").symlink("./a", "b")});
    cases.push_back({"a link to itself", validPackage().symlink("./x", "x")});
    // As text this is d/s/x, which is inside, but reaching it needs d/s again, and each round adds
    // another x.
    cases.push_back({"a link through itself", validPackage().directory("./d/").symlink("./d/s", "../d/s/x")});
    cases.push_back(
        {"a loop of three", validPackage().symlink("./a", "b").symlink("./b", "c").symlink("./c", "a")});
    for (const auto& c : cases)
        EXPECT_THROW(UpdatePackage::survey(c.archive.gzip()), UpdatePackage::PackageError) << c.label;
    EXPECT_THROW(UpdatePackage::survey("not an archive"), UpdatePackage::PackageError);
}

// Uses lstat to read a link itself and not its target. The mask 07777 keeps the set-id and sticky
// bits, so one that was left on would show up in the comparison.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(UpdatePackageTest, UnpackWritesTheEntries) {
    test::TempDir temp;
    const fs::path folder = temp / "staged";
    const std::string archive = validPackage()
                                    .directory("./share/", 0555)
                                    .file("./share/film.mp4", "film", 04777)
                                    .file("./lib/libx.so.1", "lib", 0644)
                                    .symlink("./lib/libx.so", "libx.so.1")
                                    .hardlink("./bin-copy", "ondrel-player")
                                    .gzip();
    // Throws if the archive itself is refused, so a mistake in the test data shows up before
    // anything is written.
    UpdatePackage::survey(archive);
    UpdatePackage::unpack(archive, folder);
    EXPECT_EQ(test::readFile(folder / "ondrel-player"), "#!/bin/sh\n");
    EXPECT_EQ(modeOf(folder / "ondrel-player"), 0755u);
    // Stored as 0555, but the owner needs write permission to put film.mp4 into the folder.
    EXPECT_EQ(modeOf(folder / "share"), 0755u);
    EXPECT_EQ(modeOf(folder / "share" / "film.mp4"), 0755u) << "set-id and others' write dropped";
    // The archive has no entry for lib; the folder comes from the paths below it.
    EXPECT_EQ(modeOf(folder / "lib"), 0755u);
    EXPECT_EQ(fs::read_symlink(folder / "lib" / "libx.so"), "libx.so.1");
    EXPECT_EQ(test::readFile(folder / "lib" / "libx.so"), "lib");
    // A count of 2 shows that bin-copy is the same file and not a second copy.
    EXPECT_EQ(fs::hard_link_count(folder / "ondrel-player"), 2u);
    EXPECT_EQ(modeOf(folder), 0755u);
}

// Every link in the staged copy resolves to a place inside it (or nowhere).
void expectLinksInside(const fs::path& folder) {
    // The temporary folder may itself lie behind a link, so both sides of the comparison have to
    // be resolved.
    const fs::path top = fs::canonical(folder);
    // The iterator does not follow links to folders by default, so a link such as d/top to ".."
    // cannot make the walk endless.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_symlink()) continue;
        std::error_code error;
        // Resolves the part that exists and keeps the rest, so a dangling link is checked too.
        const fs::path resolved = fs::weakly_canonical(entry.path(), error);
        if (error) continue;
        const std::string text = resolved.string();
        // The added slash keeps a sibling such as "staged2" from passing as a path inside
        // "staged".
        EXPECT_TRUE(text == top.string() || text.starts_with(top.string() + "/"))
            << entry.path() << " -> " << resolved;
    }
}

TEST(UpdatePackageTest, ChainedLinksThatStayInsideAreStagedInside) {
    test::TempDir temp;
    const fs::path folder = temp / "staged";
    const std::string archive = validPackage()
                                    .directory("./lib/")
                                    .file("./lib/libx.so.1.2", "lib")
                                    .symlink("./lib/libx.so.1", "libx.so.1.2")
                                    .symlink("./lib/libx.so", "libx.so.1")
                                    .directory("./d/")
                                    .symlink("./d/top", "..")
                                    .symlink("./d/lib", "top/lib/libx.so")
                                    .gzip();
    UpdatePackage::survey(archive);
    UpdatePackage::unpack(archive, folder);
    EXPECT_EQ(test::readFile(folder / "d" / "lib"), "lib");
    expectLinksInside(folder);
}

// An existing folder and a missing parent both fail with filesystem_error and not PackageError,
// since the archive itself is fine.
TEST(UpdatePackageTest, UnpackNeedsANewFolder) {
    test::TempDir temp;
    fs::create_directory(temp / "staged");
    EXPECT_THROW(UpdatePackage::unpack(validPackage().gzip(), temp / "staged"), fs::filesystem_error);
    EXPECT_THROW(UpdatePackage::unpack(validPackage().gzip(), temp / "no" / "staged"), fs::filesystem_error);
}

} // namespace
} // namespace ondrel
