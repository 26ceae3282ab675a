#include "core/lists/groups/Rx.h"

#include <gtest/gtest.h>

using namespace ondrel;

// Texts are matched in UTF-16 directly; a broken surrogate still reads as U+FFFD, as it did when
// every text went through UTF-8 first.
TEST(Rx, SurrogatesMatchAsScalarsAndBrokenOnesAsReplacement) {
    const Rx flag("\\x{1F1E9}\\x{1F1EA}\\s(\\w+)");
    const std::u16string pair = u"\U0001F1E9\U0001F1EA ARD";
    const auto m = flag.first(pair);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->group(1), u"ARD");
    EXPECT_EQ(m->start(), 0u);
    EXPECT_EQ(m->end(), pair.size());

    const Rx replacement("\\x{FFFD}(\\w+)");
    const std::u16string lone = std::u16string(1, char16_t(0xD83C)) + u"Sport";
    const auto r = replacement.first(lone);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->group(1), u"Sport");
    EXPECT_TRUE(replacement.found(std::u16string(1, char16_t(0xDC00)) + u"x"));
    EXPECT_EQ(replacement.all(lone + lone).size(), 2u);
    EXPECT_FALSE(replacement.found(u"\uFFFF Sport"));
}
