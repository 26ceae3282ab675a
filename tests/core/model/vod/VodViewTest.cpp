#include "core/model/vod/VodView.h"

#include "core/text/Utf.h"
#include "core/vod/VodTitle.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

// The quick test on the raw name must never drop a title whose display title holds the text.
TEST(VodViewTest, TheQuickNameTestAgreesWithTheDisplayTitleRule) {
    const std::vector<std::string> names{
        "DE | Der Mann | 2019",  "ΟΔΟΣ | 2020", "Iğdır Ilık",         "İstanbul Anı",
        "EN | NF | Anna (2021)", "Plain",       "  spaced  |  Pan  ", "4K | HD"};
    const std::vector<std::string> queries{"an",       "mann", "οδος", "ος", "ığ", "ıl", "il",
                                           "istanbul", "nn",   "19",   "hd", "pa", "4k"};
    for (const std::string lang : {"de", "tr", "el"})
        for (const std::string& name : names)
            for (const std::string& query : queries) {
                const std::string wanted = text::lower(query, lang.c_str());
                const bool direct =
                    text::lower(VodTitle::clean(name), lang.c_str()).find(wanted) != std::string::npos;
                EXPECT_EQ(VodView::matches(name, wanted, lang), direct)
                    << name << " / " << query << " / " << lang;
            }
}

TEST(VodViewTest, ATextAcrossTheYearJoinStillMatches) {
    EXPECT_EQ(VodTitle::clean("Film (x) | 2019"), "Film (x) | 2019");
    const std::string name = "DE | Der Film | 2019";
    ASSERT_EQ(VodTitle::clean(name), "Der Film | 2019");
    EXPECT_TRUE(VodView::matches(name, "film | 2", "de"));
    EXPECT_TRUE(VodView::matches(name, "m |", "de"));
}

} // namespace
} // namespace ondrel::test
