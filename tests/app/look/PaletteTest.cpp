/*
 * Pins down what the palette offers: the ordered scheme table, the lookup of the stored scheme,
 * the shared colours, the light test and the darkening of a focused accent. The expected colours
 * are built by two small helpers and compared as whole QColor values, so alpha and validity count
 * as well. Preferences are held in memory, and each test stands on its own.
 */
#include "app/look/Palette.h"

#include "core/prefs/Preferences.h"

#include <QColor>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand where QColor
// is declared. The macros open Qt's namespace when Qt was built with one and do nothing otherwise.
QT_BEGIN_NAMESPACE
// Failures name the colour.
inline void PrintTo(const QColor& color, std::ostream* os) {
    *os << color.name(QColor::HexArgb).toStdString();
}
QT_END_NAMESPACE

namespace ondrel {
namespace {

QColor rgb(unsigned hex) {
    // Splits 0xRRGGBB into bytes: 0x4A90D9 gives 74, 144, 217. Alpha stays at its default of 255.
    return QColor::fromRgb(int(hex >> 16) & 0xff, int(hex >> 8) & 0xff, int(hex) & 0xff);
}

// The colour scaled by the factor, as the darkening computes it.
QColor darkened(unsigned hex, double keep) {
    const QColor c = rgb(hex);
    // Works on fractions because QColor keeps 16 bits per channel and compares them all; rounding
    // to whole 8-bit values here would miss the result by a little.
    return QColor::fromRgbF(float(c.redF() * keep), float(c.greenF() * keep), float(c.blueF() * keep));
}

TEST(PaletteTest, TheTenSchemesInOrderWithTheirColours) {
    struct Row {
        const char* name;
        const char* display;
        unsigned base, panel, header, card, accent, accentSoft;
    };
    const Row rows[] = {
        {"stahlblau", "Stahlblau", 0x161C24, 0x232B36, 0x35404E, 0x1B222B, 0x4A90D9, 0x8FBEEA},
        {"mitternacht", "Mitternachtsblau", 0x0F1122, 0x1B1E38, 0x2B2F57, 0x14162B, 0x3B41BF, 0x8A8FE6},
        {"azur", "Azur", 0x0E1519, 0x1A242B, 0x2A3844, 0x121A20, 0x03A4DB, 0x6FCDEB},
        {"smaragd", "Smaragd", 0x101610, 0x1D261B, 0x2E3B2A, 0x141C14, 0x5FB23A, 0x9BD57E},
        {"limette", "Limette", 0x14160D, 0x222617, 0x363B24, 0x181C11, 0xA8D91F, 0xD2ED74},
        {"bernstein", "Bernstein", 0x1A160F, 0x29231A, 0x3D3528, 0x1E1912, 0xF6A242, 0xFAC98A},
        {"kupfer", "Kupfer", 0x17140F, 0x26211B, 0x3A3128, 0x1C1712, 0xE85D12, 0xF59460},
        {"karmesin", "Karmesin", 0x1A1213, 0x291D1F, 0x3E2C2E, 0x1E1617, 0xE4332D, 0xF1857E},
        {"violett", "Violett", 0x16111F, 0x241B33, 0x362A4A, 0x191327, 0x6E48F0, 0xA98BF7},
        {"schwarz", "Schwarz (OLED)", 0x0A0B0D, 0x16181A, 0x24272A, 0x0F1012, 0x0D51FB, 0x6E97F5},
    };
    // The sizes are asserted first because the loop indexes the table by row and would run past
    // the end of a shorter one.
    ASSERT_EQ(Palette::all().size(), std::size(rows));
    ASSERT_EQ(Palette::names().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const auto& [name, palette] = Palette::all()[i];
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(Palette::names().at(name), row.display);
        EXPECT_EQ(palette, (Palette{rgb(row.base), rgb(row.panel), rgb(row.header), rgb(row.card),
                                    rgb(row.accent), rgb(row.accentSoft)}))
            << name;
        EXPECT_EQ(palette.base.alpha(), 255) << name;
    }
}

TEST(PaletteTest, CurrentReadsTheStoredSchemeAtEveryCall) {
    MemoryPreferences prefs;
    const Palette& stahlblau = Palette::all().front().second;
    struct Row {
        std::optional<std::string> stored;
        const char* name;
    };
    // An absent, unknown or empty value falls back to the first scheme. "Schwarz" does too, since
    // the match is on the exact name, not the display name or another case.
    const Row rows[] = {{std::nullopt, "stahlblau"}, {"blau", "stahlblau"},    {"", "stahlblau"},
                        {"schwarz", "schwarz"},      {"Schwarz", "stahlblau"}, {"violett", "violett"}};
    for (const Row& row : rows) {
        if (row.stored) {
            prefs.set(Palette::kSchemeKey, *row.stored);
        } else {
            prefs.remove(Palette::kSchemeKey);
        }
        EXPECT_EQ(Palette::currentName(prefs), row.name) << row.stored.value_or("absent");
    }
    // The same store is changed between calls, so a palette remembered from the first call would
    // fail here.
    prefs.set(Palette::kSchemeKey, "schwarz");
    EXPECT_EQ(Palette::current(prefs).base, rgb(0x0A0B0D));
    EXPECT_EQ(Palette::current(prefs).accent, rgb(0x0D51FB));
    prefs.set(Palette::kSchemeKey, "blau");
    EXPECT_EQ(Palette::current(prefs), stahlblau);
}

TEST(PaletteTest, SharedColours) {
    EXPECT_EQ(Palette::textSecondary().rgb() & 0xFFFFFF, 0xFFFFFFu);
    // 0.7 lies between the 8-bit steps 178/255 and 179/255, each about 0.00196 away; the tolerance
    // admits either.
    EXPECT_NEAR(Palette::textSecondary().alphaF(), 0.7, 0.002);
    EXPECT_EQ(Palette::textOnFocus(), QColor::fromRgb(16, 22, 25));
    EXPECT_EQ(Palette::focusSel(), QColor::fromRgb(231, 235, 236));
    EXPECT_EQ(Palette::navGrey(), QColor::fromRgb(138, 147, 163));
}

TEST(PaletteTest, IsLight) {
    EXPECT_TRUE(Palette::isLight(Palette::focusSel()));
    EXPECT_FALSE(Palette::isLight(QColor()));
    for (const auto& [name, palette] : Palette::all()) {
        EXPECT_FALSE(Palette::isLight(palette.base)) << name;
        // Of the ten accents these two alone count as light.
        EXPECT_EQ(Palette::isLight(palette.accent), name == "limette" || name == "bernstein") << name;
    }
}

TEST(PaletteTest, FocusedAccentIsTheFirstDarkeningWithEnoughContrast) {
    struct Row {
        const char* name;
        unsigned accent;
        double keep;
    };
    // keep is what remains after darkening, so "by 60 %" is 0.40: limette's red 168 becomes about
    // 67. Black is the same at any factor.
    const Row rows[] = {
        {"limette by 60 %", 0xA8D91F, 0.40},     {"stahlblau by 40 %", 0x4A90D9, 0.60},
        {"mitternacht by 15 %", 0x3B41BF, 0.85}, {"black stays black", 0x000000, 0.85},
        {"white by 70 %", 0xFFFFFF, 0.30},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Palette::focusedAccent(rgb(row.accent)), darkened(row.accent, row.keep)) << row.name;
    // Equality also compares validity, so the result must be a real opaque black and not another
    // invalid colour.
    EXPECT_EQ(Palette::focusedAccent(QColor()), QColor::fromRgb(0, 0, 0))
        << "an invalid colour works on black";
}

} // namespace
} // namespace ondrel
