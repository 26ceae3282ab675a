#pragma once

#include "core/health/speed/SpeedReference.h"

#include <QObject>
#include <QString>
#include <string>

namespace ondrel {

// Where a measured speed lies within the network's usual speeds, as fractions of the strip's
// width, and the three labels under it. The view multiplies the fractions by its width.
class SpeedStripViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double live READ live WRITE setLive NOTIFY changed)
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY changed)
    Q_PROPERTY(double bandStart READ bandStart NOTIFY changed)
    Q_PROPERTY(double bandEnd READ bandEnd NOTIFY changed)
    Q_PROPERTY(double median READ median NOTIFY changed)
    Q_PROPERTY(double marker READ marker NOTIFY changed)
    // The centre of the usual label: under the median, but within 32 % ... 68 % of the width.
    Q_PROPERTY(double usualCentre READ usualCentre NOTIFY changed)
    Q_PROPERTY(QString minText READ minText NOTIFY changed)
    Q_PROPERTY(QString usualText READ usualText NOTIFY changed)
    Q_PROPERTY(QString maxText READ maxText NOTIFY changed)

public:
    static constexpr double kUsualLow = 0.32;
    static constexpr double kUsualHigh = 0.68;

    explicit SpeedStripViewModel(QObject* parent = nullptr);

    // 0 at the lowest usual speed, 1 at the highest, clamped; 0.5 when the range is empty.
    static double fraction(const SpeedReference::Stats& stats, double mbps);
    // "<label> <number>", the number with a decimal point in English and a comma otherwise.
    static std::string label(const std::string& name, double mbps, const std::string& lang);

    void setStats(const SpeedReference::Stats& stats);
    const SpeedReference::Stats& stats() const { return stats_; }

    double live() const { return live_; }
    void setLive(double live);
    QString lang() const { return lang_; }
    void setLang(const QString& lang);

    double bandStart() const { return fraction(stats_, stats_.p25); }
    double bandEnd() const { return fraction(stats_, stats_.p75); }
    double median() const { return fraction(stats_, stats_.p50); }
    double marker() const { return fraction(stats_, live_); }
    double usualCentre() const;
    QString minText() const;
    QString usualText() const;
    QString maxText() const;

signals:
    void changed();

private:
    SpeedReference::Stats stats_;
    double live_ = 0;
    QString lang_;
};

} // namespace ondrel
