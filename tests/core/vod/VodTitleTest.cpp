/*
 * Runs one table of raw names through VodTitle::clean and compares the display titles.
 */
#include "core/vod/VodTitle.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(VodTitleTest, CleansRawNames) {
    struct Case {
        const char* raw;
        const char* title;
    };
    // Bars split a name; leading tags such as language, platform or episode go, and the first real
    // section becomes the title, with the first year section behind it. If nothing but tags is
    // left, the first section stays, as in "EN | 4K". Case matters: "POLAND" is dropped as a tag,
    // "Poland" is kept as a title.
    const Case cases[] = {
        {"DE | Der Film | 2019", "Der Film | 2019"},
        {"EN | 4K", "EN"},
        {"EX-YU | Film", "Film"},
        {"POLAND | Film", "Film"},
        {"Poland | Film", "Poland"},
        {"XYZ | Film", "XYZ"},
        {"NETFLIX | Nacht | 4K", "Nacht"},
        {"TR | Dublaj | Film", "Film"},
        {"Film | 2019 | 2020", "Film | 2019"},
        {"Staffel 1 | 2019", "Staffel 1 | 2019"},
        {"HD | 7.5", "HD"},
        {"1999", "1999 | 1999"},
        {"Title (1999)", "Title (1999)"},
        {"", ""},
        {"   ", "   "},
        {"|", "|"},
        {" | ", "|"},
        {"Finale | Film", "Film"},
        {"FOLGE 3 | Film", "Film"},
        {"Finalist | Film", "Finalist"},
        {"BÖLÜM 2 | Film", "Film"},
        {"12.03.2021 | Film", "Film"},
        {"8,1 | Film", "Film"},
        {"2021-03-12 | Film", "2021-03-12"},
        {"  Der Film  ", "Der Film"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VodTitle::clean(c.raw), c.title) << c.raw;
}

} // namespace
} // namespace ondrel
