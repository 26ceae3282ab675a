/*
 * Holds the colour schemes, picks the one named in the preferences and derives colours that stay
 * readable. A scheme is looked up by its stored key, with the first entry as the fallback. The
 * contrast helpers turn colour channels into a relative luminance, which decides how far an accent
 * is darkened and whether a colour counts as light.
 */
#include "app/look/Palette.h"

#include "core/prefs/Preferences.h"

#include <cmath>

namespace ondrel {
namespace {

// 0x4A90D9 becomes red 74, green 144, blue 217.
QColor hex(unsigned rgb) {
    return QColor::fromRgb(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                           static_cast<int>(rgb & 0xff));
}

Palette scheme(unsigned base, unsigned panel, unsigned header, unsigned card, unsigned accent,
               unsigned accentSoft) {
    return {hex(base), hex(panel), hex(header), hex(card), hex(accent), hex(accentSoft)};
}

// The luminance of focusSel() (231/235/236).
constexpr double kFocusSelLuminance = 0.8246171466187777;

// Undoes the sRGB curve for one channel from 0 to 1. The callers pass slightly different
// thresholds, but no 8-bit value lies between them: 10/255 is about 0.0392 and 11/255 about
// 0.0431.
double linear(double c, double threshold) {
    return c <= threshold ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b, double threshold) {
    return 0.2126 * linear(r, threshold) + 0.7152 * linear(g, threshold) + 0.0722 * linear(b, threshold);
}

} // namespace

const std::vector<std::pair<std::string, Palette>>& Palette::all() {
    // The order matters: the first entry is the fallback for an unknown name.
    static const std::vector<std::pair<std::string, Palette>> schemes = {
        {"stahlblau", scheme(0x161C24, 0x232B36, 0x35404E, 0x1B222B, 0x4A90D9, 0x8FBEEA)},
        {"mitternacht", scheme(0x0F1122, 0x1B1E38, 0x2B2F57, 0x14162B, 0x3B41BF, 0x8A8FE6)},
        {"azur", scheme(0x0E1519, 0x1A242B, 0x2A3844, 0x121A20, 0x03A4DB, 0x6FCDEB)},
        {"smaragd", scheme(0x101610, 0x1D261B, 0x2E3B2A, 0x141C14, 0x5FB23A, 0x9BD57E)},
        {"limette", scheme(0x14160D, 0x222617, 0x363B24, 0x181C11, 0xA8D91F, 0xD2ED74)},
        {"bernstein", scheme(0x1A160F, 0x29231A, 0x3D3528, 0x1E1912, 0xF6A242, 0xFAC98A)},
        {"kupfer", scheme(0x17140F, 0x26211B, 0x3A3128, 0x1C1712, 0xE85D12, 0xF59460)},
        {"karmesin", scheme(0x1A1213, 0x291D1F, 0x3E2C2E, 0x1E1617, 0xE4332D, 0xF1857E)},
        {"violett", scheme(0x16111F, 0x241B33, 0x362A4A, 0x191327, 0x6E48F0, 0xA98BF7)},
        {"schwarz", scheme(0x0A0B0D, 0x16181A, 0x24272A, 0x0F1012, 0x0D51FB, 0x6E97F5)},
    };
    return schemes;
}

const std::map<std::string, std::string>& Palette::names() {
    // The keys match those in all(), so a new scheme needs a row in both tables.
    static const std::map<std::string, std::string> names = {
        {"stahlblau", "Stahlblau"}, {"mitternacht", "Mitternachtsblau"},
        {"azur", "Azur"},           {"smaragd", "Smaragd"},
        {"limette", "Limette"},     {"bernstein", "Bernstein"},
        {"kupfer", "Kupfer"},       {"karmesin", "Karmesin"},
        {"violett", "Violett"},     {"schwarz", "Schwarz (OLED)"},
    };
    return names;
}

// Returns a key that is present in all(), even when the stored text names no scheme.
std::string Palette::currentName(const Preferences& prefs) {
    const std::string name = prefs.text(kSchemeKey).value_or("stahlblau");
    for (const auto& [candidate, palette] : all())
        if (candidate == name) return candidate;
    return all().front().first;
}

Palette Palette::current(const Preferences& prefs) {
    const std::string name = currentName(prefs);
    for (const auto& [candidate, palette] : all())
        if (candidate == name) return palette;
    return all().front().second;
}

QColor Palette::textSecondary() {
    return QColor::fromRgbF(1, 1, 1, 0.7f);
}

QColor Palette::textOnFocus() {
    return QColor::fromRgb(16, 22, 25);
}

QColor Palette::focusSel() {
    return QColor::fromRgb(231, 235, 236);
}

QColor Palette::navGrey() {
    return QColor::fromRgb(138, 147, 163);
}

// Darkens the accent in steps, from 85 % of its channels down to black, and returns the first that
// reaches a contrast of 6 against focusSel(). White ends at 30 %, where the contrast is about 7.1,
// as 35 % gives only about 5.8. Black reaches about 17.5, so the last step passes for certain.
QColor Palette::focusedAccent(const QColor& accent) {
    // The zeros stand for an invalid accent, which therefore gives black.
    float r = 0, g = 0, b = 0;
    if (accent.isValid()) accent.toRgb().getRgbF(&r, &g, &b);
    // Whole steps of 5 %, so that the last one is exactly 100 %.
    for (int step = 3; step <= 20; ++step) {
        const double keep = 1.0 - step / 20.0;
        const double cr = r * keep, cg = g * keep, cb = b * keep;
        const double l = luminance(cr, cg, cb, 0.04045);
        const double contrast =
            (std::max(l, kFocusSelLuminance) + 0.05) / (std::min(l, kFocusSelLuminance) + 0.05);
        // A contrast of 6 here means a luminance of at most about 0.096.
        if (l < 0.5 && contrast >= 6) return QColor::fromRgbF(float(cr), float(cg), float(cb));
    }
    return QColor::fromRgb(0, 0, 0);
}

// White has luminance 1 and is light; a mid grey of 128 has about 0.22 and is not. Alpha plays no
// part.
bool Palette::isLight(const QColor& color) {
    if (!color.isValid()) return false;
    float r = 0, g = 0, b = 0;
    color.toRgb().getRgbF(&r, &g, &b);
    return luminance(r, g, b, 0.03928) > 0.35;
}

} // namespace ondrel
