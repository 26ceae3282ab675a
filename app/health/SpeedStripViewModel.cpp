/*
 * Places a measured speed and the network's usual range on a strip and builds the texts under it.
 * Nothing derived is stored: the getters compute from stats_, live_ and lang_ on demand, and each
 * setter emits the shared changed() signal when its value differs, so bound views read the results
 * again.
 */
#include "app/health/SpeedStripViewModel.h"

#include "core/health/speed/SpeedNumber.h"
#include "core/reports/speed/SpeedTexts.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

SpeedStripViewModel::SpeedStripViewModel(QObject* parent)
    : QObject(parent) {}

double SpeedStripViewModel::fraction(const SpeedReference::Stats& stats, double mbps) {
    if (stats.min >= stats.max) return 0.5;
    // With min 20 and max 120, a speed of 70 gives 0.5, and 150 gives 1.3, which the clamp brings
    // down to 1.
    const double f = (mbps - stats.min) / (stats.max - stats.min);
    // A figure that is not a number is written as 0, so it sits where 0 would.
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

std::string SpeedStripViewModel::label(const std::string& name, double mbps, const std::string& lang) {
    return name + " " + SpeedNumber::format(mbps, SpeedNumber::sep(lang));
}

void SpeedStripViewModel::setStats(const SpeedReference::Stats& stats) {
    if (stats_ == stats) return;
    stats_ = stats;
    emit changed();
}

void SpeedStripViewModel::setLive(double live) {
    if (live_ == live) return;
    live_ = live;
    emit changed();
}

void SpeedStripViewModel::setLang(const QString& lang) {
    if (lang_ == lang) return;
    lang_ = lang;
    emit changed();
}

double SpeedStripViewModel::usualCentre() const {
    // A median at 0.10 moves the label's centre to 0.32; one at 0.50 leaves it there.
    return std::clamp(median(), kUsualLow, kUsualHigh);
}

QString SpeedStripViewModel::minText() const {
    const std::string code = lang_.toStdString();
    return QString::fromStdString(label(SpeedStripTexts::of(code).min, stats_.min, code));
}

QString SpeedStripViewModel::usualText() const {
    const std::string code = lang_.toStdString();
    return QString::fromStdString(label(SpeedStripTexts::of(code).usual, stats_.p50, code));
}

QString SpeedStripViewModel::maxText() const {
    const std::string code = lang_.toStdString();
    return QString::fromStdString(label(SpeedStripTexts::of(code).max, stats_.max, code));
}

} // namespace ondrel
