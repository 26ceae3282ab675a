/*
 * Checks how the system's name is taken from os-release files and how the launch line is put
 * together from it.
 */
#include "core/program/SystemInfo.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(SystemInfoTest, PrettyNameOfOsRelease) {
    struct Case {
        const char* label;
        const char* text;
        const char* name;
    };
    // Quotes are stripped and backslash escapes are resolved once, so \\D becomes \D. A carriage
    // return at the line end is dropped, a repeated key keeps its last value, and an indented or
    // missing key gives an empty name.
    const Case cases[] = {
        {"quoted", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"single quotes", "PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'",
         "Fedora Linux 39 (Workstation Edition)"},
        {"unquoted", "PRETTY_NAME=Arch\n", "Arch"},
        {"escapes", R"(PRETTY_NAME="A \"B\" \$C \\D")", R"(A "B" $C \D)"},
        {"CRLF", "PRETTY_NAME=\"Ubuntu 24.04 LTS\"\r\nID=ubuntu\r\n", "Ubuntu 24.04 LTS"},
        {"last wins", "PRETTY_NAME=\"One\"\nPRETTY_NAME=\"Two\"\n", "Two"},
        {"indented is no assignment", " PRETTY_NAME=\"X\"\n", ""},
        {"missing", "NAME=Debian\n", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemInfo::prettyName(c.text), c.name) << c.label;
}

TEST(SystemInfoTest, SystemNameReadsTheFirstFileThatNamesTheSystem) {
    test::TempDir folder;
    test::writeFile(folder / "etc", "ID=x\n");
    test::writeFile(folder / "lib", "PRETTY_NAME=\"From lib\"\n");
    // A missing file and one without PRETTY_NAME are both passed over, so the third answers.
    EXPECT_EQ(SystemInfo::systemName({folder / "missing", folder / "etc", folder / "lib"}), "From lib");
    // Without any file the kernel's name stands in.
    EXPECT_EQ(SystemInfo::systemName({folder / "missing"}).rfind("Linux", 0), 0u);
}

TEST(SystemInfoTest, LaunchLine) {
    EXPECT_EQ(SystemInfo::launchLine("2.0", "gelistirme", "Debian GNU/Linux 12 (bookworm)", "x86_64"),
              "ACILIS surum=2.0 varyant=gelistirme os=Debian GNU/Linux 12 (bookworm) mimari=x86_64");
    // The architecture depends on the machine running the test, so only its presence is checked.
    EXPECT_FALSE(SystemInfo::cpuArchitecture().empty());
}

} // namespace
} // namespace ondrel
