#include "core/text/ControlChars.h"

#include <gtest/gtest.h>

namespace ondrel::text {
namespace {

TEST(ControlCharsTest, RemovesWhatNoViewShouldDraw) {
    struct Case {
        const char* label;
        std::string name;
        std::string stored;
    };
    const Case cases[] = {
        {"plain", "ZDF HD", "ZDF HD"},
        {"letters of other scripts stay", "Ünlü Кино عربي 日本", "Ünlü Кино عربي 日本"},
        {"NUL", std::string("A\0B", 3), "AB"},
        {"ESC sequence", "A\x1b[2JB", "A[2JB"},
        {"BEL and DEL", "A\aB\x7f", "AB"},
        {"tab and line breaks become a space", "A\tB\nC\r\nD", "A B C  D"},
        {"C1 controls",
         "A\xc2\x9b"
         "B\xc2\x80",
         "AB"},
        {"next line becomes a space",
         "A\xc2\x85"
         "B",
         "A B"},
        {"a C2 letter stays", "\xc2\xa9 2024", "\xc2\xa9 2024"},
        {"right-to-left override and its end",
         "\xe2\x80\xae"
         "evil\xe2\x80\xac",
         "evil"},
        {"embeddings and isolates",
         "\xe2\x80\xaa"
         "a\xe2\x81\xa6"
         "b\xe2\x81\xa9",
         "ab"},
        {"line and paragraph separators",
         "A\xe2\x80\xa8"
         "B\xe2\x80\xa9"
         "C",
         "A B C"},
        {"joiners and marks of other scripts stay", "\xe2\x80\x8c\xe2\x80\x8d\xe2\x80\x8f",
         "\xe2\x80\x8c\xe2\x80\x8d\xe2\x80\x8f"},
        {"an E2 punctuation stays",
         "a\xe2\x80\x94"
         "b\xe2\x82\xac",
         "a\xe2\x80\x94"
         "b\xe2\x82\xac"},
        {"ill-formed bytes stay", "a\xff\xc2", "a\xff\xc2"},
        {"a cut override at the end stays", "a\xe2\x80", "a\xe2\x80"},
        {"only controls", "\x1b\a\xe2\x80\xae", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutControls(c.name), c.stored) << c.label;
        EXPECT_EQ(hasControls(c.name), c.stored != c.name) << c.label;
    }
}

} // namespace
} // namespace ondrel::text
