/*
 * Keeps a copy of the stored scheme for the views to read, and signals only when a reload finds
 * another.
 */
#include "app/look/ThemePalette.h"

#include <QVariantMap>

namespace ondrel {

ThemePalette::ThemePalette(const Preferences& prefs, QObject* parent)
    : QObject(parent)
    , prefs_(prefs)
    , name_(Palette::currentName(prefs))
    , palette_(Palette::current(prefs)) {}

QVariantList ThemePalette::schemes() const {
    QVariantList out;
    // Each scheme needs an entry in names(), as at() throws without one.
    for (const auto& [name, palette] : Palette::all())
        out.push_back(QVariantMap{{"name", QString::fromStdString(name)},
                                  {"displayName", QString::fromStdString(Palette::names().at(name))}});
    return out;
}

void ThemePalette::reload() {
    std::string name = Palette::currentName(prefs_);
    Palette palette = Palette::current(prefs_);
    if (name == name_ && palette == palette_) return;
    name_ = std::move(name);
    palette_ = std::move(palette);
    // Sent after both fields are replaced, since directly connected slots read them at once.
    emit changed();
}

} // namespace ondrel
