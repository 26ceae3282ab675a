#pragma once

#include "app/look/Palette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace ondrel {

class Preferences;

// The one object the views read their colours from: the active scheme's six colours, the
// shared ones, and the two colour computations. `reload()` reads the stored scheme again.
class ThemePalette final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QColor base READ base NOTIFY changed)
    Q_PROPERTY(QColor panel READ panel NOTIFY changed)
    Q_PROPERTY(QColor header READ header NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    // The accent for use on focusSel.
    Q_PROPERTY(QColor focusedAccent READ focusedAccent NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textOnFocus READ textOnFocus CONSTANT)
    Q_PROPERTY(QColor focusSel READ focusSel CONSTANT)
    Q_PROPERTY(QColor navGrey READ navGrey CONSTANT)
    // The picker's entries: {name, displayName} in the schemes' order.
    Q_PROPERTY(QVariantList schemes READ schemes CONSTANT)

public:
    explicit ThemePalette(const Preferences& prefs, QObject* parent = nullptr);

    QString name() const { return QString::fromStdString(name_); }
    QColor base() const { return palette_.base; }
    QColor panel() const { return palette_.panel; }
    QColor header() const { return palette_.header; }
    QColor card() const { return palette_.card; }
    QColor accent() const { return palette_.accent; }
    QColor accentSoft() const { return palette_.accentSoft; }
    QColor focusedAccent() const { return Palette::focusedAccent(palette_.accent); }
    QColor textSecondary() const { return Palette::textSecondary(); }
    QColor textOnFocus() const { return Palette::textOnFocus(); }
    QColor focusSel() const { return Palette::focusSel(); }
    QColor navGrey() const { return Palette::navGrey(); }
    QVariantList schemes() const;

    Q_INVOKABLE bool isLight(const QColor& color) const { return Palette::isLight(color); }
    Q_INVOKABLE QColor focusedAccentOf(const QColor& color) const { return Palette::focusedAccent(color); }

    void reload();

signals:
    void changed();

private:
    const Preferences& prefs_;
    std::string name_;
    Palette palette_;
};

} // namespace ondrel
