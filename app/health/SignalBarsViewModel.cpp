/*
 * Keeps a bar count, a colour text and a language, and derives the bar colours and the spoken
 * quality text from them on demand. The setters emit one shared signal when a value really
 * changes, so repeating the same result causes no redraw.
 */
#include "app/health/SignalBarsViewModel.h"

#include "app/health/DisplayColor.h"
#include "core/reports/quality/StreamQualityTexts.h"

namespace ondrel {

SignalBarsViewModel::SignalBarsViewModel(QObject* parent)
    : QObject(parent) {}

std::string SignalBarsViewModel::spoken(int bars, std::optional<std::string_view> lang) {
    const StreamQualityL& texts = StreamQualityTexts::of(lang);
    // Counts outside the range are accepted: 5 reads as good, 0 or a negative count as none.
    if (bars >= 3) return texts.good;
    if (bars == 2) return texts.fair;
    if (bars == 1) return texts.poor;
    return texts.none;
}

void SignalBarsViewModel::setResult(const QualityResult& result) {
    const QString hex = QString::fromStdString(result.hex);
    // Both values are compared and stored before the single signal, so a listener never sees the
    // new bar count with the old colour.
    if (bars_ == result.bars() && hex_ == hex) return;
    bars_ = result.bars();
    hex_ = hex;
    emit changed();
}

void SignalBarsViewModel::setBars(int bars) {
    if (bars_ == bars) return;
    bars_ = bars;
    emit changed();
}

void SignalBarsViewModel::setHex(const QString& hex) {
    if (hex_ == hex) return;
    hex_ = hex;
    emit changed();
}

void SignalBarsViewModel::setLang(const QString& lang) {
    if (lang_ == lang) return;
    lang_ = lang;
    emit changed();
}

QColor SignalBarsViewModel::litColor() const {
    return DisplayColor::fromHexString(hex_.toStdString());
}

QColor SignalBarsViewModel::unlitColor() const {
    return DisplayColor::fromArgb(kUnlit);
}

QString SignalBarsViewModel::spoken() const {
    return QString::fromStdString(spoken(bars_, lang_.toStdString()));
}

QVariantList SignalBarsViewModel::colors() const {
    QVariantList all;
    for (int i = 0; i < kCount; ++i)
        all.append(lit(i, bars_) ? litColor() : unlitColor());
    return all;
}

} // namespace ondrel
