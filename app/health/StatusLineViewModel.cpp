/*
 * Turns a status line into what QML can draw: pieces() picks icon and tint per segment, and
 * segments() packs the pieces into maps. The texts are built on each read from line_ and lang_;
 * setLine() and setLang() emit changed() only when their value differs.
 */
#include "app/health/StatusLineViewModel.h"

#include "app/health/DisplayColor.h"
#include "core/reports/status/StatusColors.h"

#include <QVariantMap>

namespace ondrel {
namespace {

QString qt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

StatusLineViewModel::StatusLineViewModel(QObject* parent)
    : QObject(parent) {}

std::vector<StatusLineViewModel::Piece> StatusLineViewModel::pieces(const StatusLine& line) {
    std::vector<Piece> all;
    for (const StatusLine::Seg& seg : line.segs) {
        Piece piece{.label = seg.label, .icon = {}, .tint = {}};
        // A TEXT segment keeps this empty icon and a default QColor, which is invalid; its ok flag
        // is not looked at.
        if (seg.kind != StatusLine::Kind::TEXT) {
            piece.icon = seg.ok ? kCheckIcon : kCrossIcon;
            piece.tint = DisplayColor::fromArgb(seg.ok ? StatusColors::OK : StatusColors::BAD);
        }
        all.push_back(std::move(piece));
    }
    return all;
}

void StatusLineViewModel::setLine(std::optional<StatusLine> line) {
    if (line_ == line) return;
    line_ = std::move(line);
    emit changed();
}

void StatusLineViewModel::setLang(const QString& lang) {
    if (lang_ == lang) return;
    lang_ = lang;
    emit changed();
}

QVariantList StatusLineViewModel::segments() const {
    QVariantList list;
    if (!line_) return list;
    for (const Piece& piece : pieces(*line_))
        list.append(QVariantMap{{"label", qt(piece.label)}, {"icon", qt(piece.icon)}, {"tint", piece.tint}});
    return list;
}

QString StatusLineViewModel::tail() const {
    // Both the line and its tail can be missing; either way the answer is an empty string.
    if (!line_ || !line_->tail) return {};
    return qt(*line_->tail);
}

QString StatusLineViewModel::spoken() const {
    if (!line_) return {};
    return qt(line_->spoken(lang_.toStdString()));
}

} // namespace ondrel
