#pragma once

#include <QColor>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ondrel {

class Preferences;

// One colour scheme of the themes: four backgrounds from dark to light and two accents.
struct Palette {
    QColor base;       // the window background
    QColor panel;      // panels
    QColor header;     // headers, the lightest background
    QColor card;       // cards, between base and panel
    QColor accent;     // the scheme's strong colour
    QColor accentSoft; // a lighter accent

    friend bool operator==(const Palette&, const Palette&) = default;

    static constexpr const char* kSchemeKey = "theme_scheme";

    // The ten schemes in the picker's order, by the name stored as the scheme key.
    static const std::vector<std::pair<std::string, Palette>>& all();
    // Scheme name -> display name, the same in every language.
    static const std::map<std::string, std::string>& names();
    // The stored scheme; the first one when none is stored or the name is unknown.
    static Palette current(const Preferences& prefs);
    // The stored scheme's name, after the same fallback.
    static std::string currentName(const Preferences& prefs);

    static QColor textSecondary(); // white at 70 %
    static QColor textOnFocus();   // text on a focused (light) row
    static QColor focusSel();      // the light background of a focused row
    static QColor navGrey();       // inactive items of the navigation rail

    // The first darkening by 15 %, 20 %, ... 100 % of an accent whose luminance is under 0.5
    // and whose contrast with focusSel() is at least 6; black when none qualifies or the
    // colour is not valid.
    static QColor focusedAccent(const QColor& accent);
    // Relative luminance above 0.35; false for a colour that is not valid.
    static bool isLight(const QColor& color);
};

} // namespace ondrel
