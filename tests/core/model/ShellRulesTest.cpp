/*
 * Checks how a text placeholder is filled and how favourites keys are turned back into list
 * numbers.
 */
#include "core/lists/order/FavKey.h"
#include "core/text/TextFormat.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(TextFormatTest, FillsTheFirstPlaceholder) {
    EXPECT_EQ(TextFormat::withArgument("Zu „%s“ hinzugefügt", "Kino"), "Zu „Kino“ hinzugefügt");
    EXPECT_EQ(TextFormat::withArgument("%@ moved", "News"), "News moved");
    // The numbered form is accepted too, and a doubled percent sign comes out as one.
    EXPECT_EQ(TextFormat::withArgument("%1$s: 100%%", "A"), "A: 100%");
    EXPECT_EQ(TextFormat::withArgument("no placeholder", "A"), "no placeholder");
    // An argument with its own placeholder is not read again.
    EXPECT_EQ(TextFormat::withArgument("%s and %s", "%s"), "%s and %s");
}

TEST(FavKeyTest, ReadsOnlyADecimalListNumber) {
    EXPECT_EQ(FavKey::listId(FavKey::of(12)), 12);
    // The literal is split because a hex escape takes in all hex digits after it, here the "fa".
    EXPECT_EQ(FavKey::listId("\x01"
                             "fav:"),
              std::nullopt);
    EXPECT_EQ(FavKey::listId("\x01"
                             "fav:1x"),
              std::nullopt);
    // The leading \x01 is part of the key; without it even a valid number is refused.
    EXPECT_EQ(FavKey::listId("fav:1"), std::nullopt);
    EXPECT_EQ(FavKey::storedListId("__fav__:3"), 3);
    EXPECT_EQ(FavKey::storedListId("__fav__:"), std::nullopt);
}

} // namespace
} // namespace ondrel
