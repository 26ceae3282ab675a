/*
 * Runs tables of loose provider text through the VodFormat parsers and compares the display values
 * that come out. A pair holds the input, then the expected result, where nullopt means there is
 * nothing to show. The calls share no state but the process locale, which one test changes and
 * puts back. The last test pins entries of the lookup tables that belong to the platform labels.
 */
#include "core/vod/VodFormat.h"

#include <clocale>
#include <gtest/gtest.h>

namespace ondrel {
namespace {

using Text = std::optional<std::string>;

TEST(VodFormatTest, Rating) {
    // Three outcomes: a number gets one decimal, with a comma read as the point; blank, "null" and
    // values of zero or less give none; other text comes back trimmed. 6.25 is exact in binary, so
    // the tie goes to the even digit and prints 6.2, while 9.96 rounds up to 10.0. "7,5,1" is no
    // number and stays as it is. 100 is still accepted, 100.5 is not.
    const std::pair<Text, Text> cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"  \n", std::nullopt},
        {"null", std::nullopt},
        {"NULL", std::nullopt},
        {"7,5", "7.5"},
        {"8", "8.0"},
        {" 6.25\n", "6.2"},
        {"9.96", "10.0"},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"0.0", std::nullopt},
        {"N/A", "N/A"},
        {" PG-13 ", "PG-13"},
        {"7,5,1", "7,5,1"},
        {"12", "12.0"},
        {"100", "100.0"},
        // Not finite, or no rating scale's: shown, they overflow the card.
        {"NaN", std::nullopt},
        {"-nan", std::nullopt},
        {"inf", std::nullopt},
        {"+Infinity", std::nullopt},
        {"1e999", std::nullopt},
        {"1e308", std::nullopt},
        {"100.5", std::nullopt},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(VodFormat::rating(text), shown) << text.value_or("<none>");
}

TEST(VodFormatTest, NumbersIgnoreTheProcessLocale) {
    // Copied into a string because the next setlocale call may overwrite the buffer this pointer
    // refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A null result leaves the locale unchanged, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(VodFormat::rating(std::string("7,5")), "7.5");
    EXPECT_EQ(VodFormat::rating(std::string("7.5")), "7.5");
    // Reached even when a check above fails, because EXPECT goes on where ASSERT would return and
    // leave the German locale to later tests.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(VodFormatTest, Runtime) {
    using R = VodFormat::Runtime;
    // Three fields read as hours, minutes and seconds, two as minutes and seconds; seconds are
    // cut, so 2:05:59 gives 2 h 5 min and 0:30 gives none. A field that is no number drops out:
    // "1:xx:30" is read as 1:30, which is one minute. Twelve hours is the last length accepted,
    // and one second more gives none.
    const std::pair<Text, std::optional<R>> cases[] = {
        {"01:45:00", R{1, 45}},     {"45:00", R{0, 45}},
        {"0:30", std::nullopt},     {"1:00", R{0, 1}},
        {"12:00:00", R{12, 0}},     {"12:00:01", std::nullopt},
        {"13:00:00", std::nullopt}, {"95", std::nullopt},
        {"1:xx:30", R{0, 1}},       {" 02 : 05 : 59 ", R{2, 5}},
        {"1:2:3:4", std::nullopt},  {std::nullopt, std::nullopt},
        {"", std::nullopt},         {"9999999999999999:0:0", std::nullopt},
    };
    for (const auto& [text, runtime] : cases)
        EXPECT_EQ(VodFormat::runtime(text), runtime) << text.value_or("<none>");
}

TEST(VodFormatTest, AirDate) {
    // The date must follow some other text, so one at the start gives none, even after a blank.
    // Day and month are padded to two digits and held to 31 and 12 without a look at the calendar,
    // which lets 31.02.2020 through. A letter or digit touching the date rules it out, as in
    // x05.03.2021 and 05.03.20210.
    const std::pair<Text, Text> cases[] = {
        {"Haber 05.03.2021", "05.03.2021"},   {"Haber 5.3.2021", "05.03.2021"},
        {"05.03.2021 | Haber", std::nullopt}, {" 05.03.2021  | Haber", std::nullopt},
        {"Show|05.03.2021", "05.03.2021"},    {"Show 05.03.1989", std::nullopt},
        {"Show 05.03.2101", std::nullopt},    {"Show 05.03.20210", std::nullopt},
        {"Show x05.03.2021", std::nullopt},   {"Show 31.02.2020 Teil 2", "31.02.2020"},
        {"Show 32.01.2020", std::nullopt},    {"Show 01.13.2020", std::nullopt},
        {"Show 00.01.2020", std::nullopt},    {"05.03.2021", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(VodFormat::airDate(text), date) << text.value_or("<none>");
}

TEST(VodFormatTest, EpisodeNumber) {
    // The number stands before a dot and the word, in either case and with or without the umlauts;
    // blanks around the dot are accepted. Five digits, a letter touching the number or a longer
    // word such as "Bölümler" give none.
    const std::pair<Text, std::optional<int64_t>> cases[] = {
        {"Dizi 12. Bölüm", 12},         {"3 . bolum", 3},
        {"Dizi 7.BÖLÜM | 2021", 7},     {"12.Bölümler", std::nullopt},
        {"12345. bölüm", std::nullopt}, {"Dizi x12. Bölüm", std::nullopt},
        {"Dizi", std::nullopt},         {std::nullopt, std::nullopt},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(VodFormat::episodeNumber(text), number) << text.value_or("<none>");
}

TEST(VodFormatTest, PlatformFromTheName) {
    // The platform may stand in a section between bars, in brackets or between dots, as a full
    // name or an abbreviation, and in either case.
    const std::pair<Text, Text> cases[] = {
        {"Der Film | NF", "Netflix"},      {"Amazon Prime | Der Film", "Prime Video"},
        {"Disney+ | Der Film", "Disney+"}, {"Film.2020.AMZN.WEB-DL", "Prime Video"},
        {"Der Film | tv+", "Apple TV+"},   {"Der Film | Apple TV+", "Apple TV+"},
        {"HBO MAX | Der Film", "HBO Max"}, {"Der Film | 4K | Max", "Max"},
        {"Der Film [DSNP]", "Disney+"},    {"Der Film", std::nullopt},
    };
    // Every row has a name, so the dereference in the failure message is valid.
    for (const auto& [name, label] : cases)
        EXPECT_EQ(VodFormat::platform(name, std::nullopt), label) << *name;
}

TEST(VodFormatTest, PlatformFromTheCategory) {
    // The film name passed below matches no platform, so the category alone decides. Short names
    // such as TOD and Sky need a whole word, which keeps "Toddler" and "Skyline" out, whereas
    // "Maxi" still counts as Max.
    const std::pair<Text, Text> cases[] = {
        {"Netflix Filme", "Netflix"},    {"TR | HBO Max Diziler", "HBO Max"},
        {"Maxi Filme", "Max"}, // part of a longer word matches too
        {"beIN Dizi", "beIN Connect"},   {"TOD Yerli", "TOD"},
        {"Toddler", std::nullopt},       {"Turkcell TV+ Filmler", "Turkcell TV+"},
        {"D-Smart Yerli", "D-Smart GO"}, {"Puhu Dizi", "PuhuTV"},
        {"RTL+ Serien", "RTL+"},         {"Sky Cinema", "Sky"},
        {"Skyline", std::nullopt},       {"BBC Drama", "BBC"},
        {"Action", std::nullopt},        {std::nullopt, std::nullopt},
    };
    for (const auto& [category, label] : cases)
        EXPECT_EQ(VodFormat::platform(std::string("Der Film"), category), label)
            << category.value_or("<none>");
    EXPECT_EQ(VodFormat::platform(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(VodFormat::platform(std::nullopt, std::string("Netflix")), "Netflix");
    // The name comes before the category.
    EXPECT_EQ(VodFormat::platform(std::string("X | NF"), std::string("Disney")), "Netflix");
}

TEST(VodFormatTest, Tables) {
    // ASSERT, because the lines below index into the list and would read past the end of a shorter
    // one.
    ASSERT_EQ(VodFormat::platformName().size(), 21u);
    // The positions matter to the test: hbo stands before max, and a category such as "HBO Max
    // Diziler", which holds both words, has to come out as HBO Max.
    EXPECT_EQ(VodFormat::platformName()[10], (std::pair<std::string, std::string>{"hbo", "HBO Max"}));
    EXPECT_EQ(VodFormat::platformName()[12], (std::pair<std::string, std::string>{"max", "Max"}));
    EXPECT_EQ(VodFormat::platformAbbr().size(), 13u);
    EXPECT_EQ(VodFormat::platformAbbr().at("todtv"), "TOD");
}

} // namespace
} // namespace ondrel
