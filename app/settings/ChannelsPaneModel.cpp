/*
 * Lists the channels of one group as positions in the source's channel vector and fetches label
 * and toggle state when a view asks. A new group or a changed channel list leads to rebuild(), the
 * one place that fills the positions; a change of the hidden set only redraws the toggles. The
 * hidden state is read from the source and not kept here.
 */
#include "app/settings/ChannelsPaneModel.h"

#include "app/settings/ContentSource.h"
#include "app/settings/SettingsEnv.h"
#include "core/settings/ContentPages.h"

namespace ondrel {

ChannelsPaneModel::ChannelsPaneModel(QObject* parent)
    : ChannelsPaneModel(SettingsEnv::process().content, parent) {}

ChannelsPaneModel::ChannelsPaneModel(ContentSource* source, QObject* parent)
    : QAbstractListModel(parent)
    , source_(source) {
    if (!source_) return;
    // The positions fit one state of the channel vector only. Without the rebuild they could name
    // another channel or lie past the end.
    connect(source_, &ContentSource::channelsChanged, this, &ChannelsPaneModel::rebuild);
    connect(source_, &ContentSource::hiddenChanged, this, [this] {
        // Hidden channels stay listed, so only the toggle role changes. With 3 rows the range is 0
        // to 2; with none the last row would be -1, hence the test.
        if (!rows_.empty()) emit dataChanged(index(0), index(count() - 1), {ShownRole});
    });
}

void ChannelsPaneModel::setGrp(const QString& grp) {
    if (grp == grp_) return;
    grp_ = grp;
    // The rows come first, so a listener of grpChanged already finds those of the new group.
    rebuild();
    emit grpChanged();
}

void ChannelsPaneModel::rebuild() {
    beginResetModel();
    rows_ =
        source_ ? ContentPages::channelsOf(source_->channels(), grp_.toStdString()) : std::vector<size_t>();
    endResetModel();
    emit countChanged();
}

int ChannelsPaneModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ChannelsPaneModel::data(const QModelIndex& index, int role) const {
    if (!source_ || !index.isValid() || index.row() >= count()) return {};
    // Two lookups: with rows_ holding 4 and 7, row 1 shows the source's channel at position 7.
    const Channel& channel = source_->channels()[rows_[static_cast<size_t>(index.row())]];
    switch (role) {
    case ChannelIdRole:
        return QString::fromStdString(channel.id);
    case Qt::DisplayRole:
    case LabelRole:
        return QString::fromStdString(ContentPages::channelLabel(channel, source_->chName(channel)));
    case ShownRole:
        return !source_->hiddenChannels().contains(channel.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ChannelsPaneModel::roleNames() const {
    return {{ChannelIdRole, "channelId"}, {LabelRole, "label"}, {ShownRole, "shown"}};
}

void ChannelsPaneModel::appear() {
    // A group chosen earlier is kept when the page appears again.
    if (grp_.isEmpty() && source_)
        setGrp(QString::fromStdString(ContentPages::firstGroup(source_->groups())));
}

void ChannelsPaneModel::setShown(int row, bool shown) {
    if (!source_ || row < 0 || row >= count()) return;
    // The toggle speaks of shown and the source of hidden, hence the negation.
    source_->setChannelHidden(source_->channels()[rows_[static_cast<size_t>(row)]].id, !shown);
}

} // namespace ondrel
