#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace ondrel {

// What the film and series views compute from plain values, for QML: texts in the current
// language, display titles, poster tags, category titles, the grid's columns and the detail
// page's measures. Holds nothing; every answer is the plain rule's.
class VodLook : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lang READ lang CONSTANT)
    // The country rail's special keys.
    Q_PROPERTY(QString allKey READ allKey CONSTANT)
    Q_PROPERTY(QString favKey READ favKey CONSTANT)

public:
    using QObject::QObject;

    QString lang() const;
    QString allKey() const;
    QString favKey() const;
    // The rail key to highlight: the stored one while the rail offers it, else all.
    Q_INVOKABLE QString chosenCountry(const QString& stored, const QStringList& offered) const;

    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString cleanTitle(const QString& name) const;
    // {code, rest} of a category row's title.
    Q_INVOKABLE QVariantMap categoryTitle(int section, const QString& group, bool railOn,
                                          bool badgesHidden) const;
    // The hero band's meta line from the first title's own fields.
    Q_INVOKABLE QString bandMeta(const QVariant& year, const QVariant& rating, const QVariant& genre) const;
    Q_INVOKABLE QString countryName(const QString& code) const;
    // {count, width} of the poster grid for the width it has.
    Q_INVOKABLE QVariantMap gridColumns(double available) const;
    Q_INVOKABLE double posterWidth(double pageWidth, double pageHeight) const;
    Q_INVOKABLE int neighbourOffset(int step) const;
    Q_INVOKABLE QString seasonChip(qint64 number) const;
    // A missing position is an empty map; else {positionMs, durationMs}.
    Q_INVOKABLE double progressFraction(bool watched, const QVariant& position) const;
    Q_INVOKABLE double startSeconds(const QVariant& position) const;
    Q_INVOKABLE QString episodeInfo(qint64 durationSecs, const QVariant& releaseDate) const;
    Q_INVOKABLE QString airDate(const QVariant& releaseDate) const;
    Q_INVOKABLE bool directOpenQualifies(bool isCategory, qint64 count, bool moving) const;
    Q_INVOKABLE bool adultCategory(const QString& name) const;
    // After a tap on a one-title category: opens its title through the holder once the browse
    // model shows it, checking on the program's timers; holds both only weakly.
    Q_INVOKABLE void openSoleTitle(QObject* browse, QObject* holder, const QString& category) const;
    // 0 seasons, 1 loading, 2 nothing.
    Q_INVOKABLE int seriesBlock(bool hasSeasons, bool loading) const;
};

} // namespace ondrel
