#include "app/live/OverlayPanel.h"

#include "app/live/OverlayValues.h"
#include "core/program/L10n.h"

#include <QVariantList>
#include <QVariantMap>

namespace ondrel {
namespace {

using OverlayValues::qt;

QVariant optional(const std::optional<std::string>& text) {
    return text ? QVariant(qt(*text)) : QVariant();
}

std::vector<PanelRows::Track> tracks(const QVariant& value) {
    std::vector<PanelRows::Track> out;
    for (const QVariant& item : OverlayValues::plain(value).toList()) {
        const QVariantMap m = item.toMap();
        out.push_back({m.value("id").toInt(), m.value("name").toString().toStdString()});
    }
    return out;
}

std::string text(std::string_view key) {
    return L10n::t(key);
}

} // namespace

PanelRowsModel::PanelRowsModel(Source source, QObject* parent)
    : LiveRowsBase(parent)
    , source_(std::move(source)) {}

int PanelRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PanelRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= rows_.size()) return {};
    const PanelRows::Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case RowIdRole:
        return qt(row.id);
    case LabelRole:
        return qt(row.label);
    case HeaderRole:
        return optional(row.header);
    case DetailRole:
        return optional(row.detail);
    case OnRole:
        return row.on;
    default:
        return {};
    }
}

QHash<int, QByteArray> PanelRowsModel::roleNames() const {
    return {{RowIdRole, "rowId"},
            {LabelRole, "label"},
            {HeaderRole, "header"},
            {DetailRole, "detail"},
            {OnRole, "on"}};
}

void PanelRowsModel::refresh() {
    apply(rows_, source_());
}

OverlayPanel::OverlayPanel(QObject* parent)
    : QObject(parent)
    , rows_([this] { return shown_.rows; }) {}

void OverlayPanel::setKind(const QString& kind) {
    update(kind_, kind);
}

PanelRows::Panel OverlayPanel::panel() const {
    if (kind_ == QLatin1String("audio")) return PanelRows::audio(tracks(audioTracks_), currentAudio_, text);
    if (kind_ == QLatin1String("subs")) return PanelRows::subs(tracks(subTracks_), currentSub_, text);
    if (kind_ == QLatin1String("archive"))
        return PanelRows::archive(channelName_.toStdString(), OverlayValues::events(archiveEvents_),
                                  OverlayValues::event(archiveEvent_), L10n::code());
    if (kind_ == QLatin1String("recent"))
        return PanelRows::recent(OverlayValues::recents(recent_), OverlayValues::texts(nowTitles_), text);
    // The film list belongs to the film session; without one it has no rows.
    if (kind_ == QLatin1String("list")) return {text("I18n.secFilme"), {}};
    return {};
}

void OverlayPanel::changed() {
    emit inputChanged();
    shown_ = panel();
    rows_.refresh();
    const QString title = qt(shown_.title);
    if (title != title_) {
        title_ = title;
        emit titleChanged();
    }
}

qint64 OverlayPanel::arg(int row) const {
    const auto& rows = rows_.rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return -1;
    return rows[static_cast<size_t>(row)].arg;
}

} // namespace ondrel
