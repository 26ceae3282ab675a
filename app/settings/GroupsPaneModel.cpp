/*
 * Shows the source's live groups as rows without copying them: the row number is the index in
 * groups(), and each cell is read from the source on demand. A changed group list resets the
 * model, a changed hidden set only redraws the toggles. The raw title is the key for every lookup,
 * while the cleaned one serves for display alone.
 */
#include "app/settings/GroupsPaneModel.h"

#include "app/settings/ContentSource.h"
#include "app/settings/SettingsEnv.h"
#include "core/lists/groups/ChannelNaming.h"

namespace ondrel {

GroupsPaneModel::GroupsPaneModel(QObject* parent)
    : GroupsPaneModel(SettingsEnv::process().content, parent) {}

GroupsPaneModel::GroupsPaneModel(ContentSource* source, QObject* parent)
    : QAbstractListModel(parent)
    , source_(source) {
    if (!source_) return;
    connect(source_, &ContentSource::groupsChanged, this, [this] {
        // Nothing happens between the two calls, as there are no rows kept here to rebuild; the
        // reset just makes the views read again.
        beginResetModel();
        endResetModel();
        emit countChanged();
    });
    connect(source_, &ContentSource::hiddenChanged, this, [this] {
        // With 5 groups the range is 0 to 4; without the test an empty list would ask for row -1.
        if (rowCount({}) > 0) emit dataChanged(index(0), index(rowCount({}) - 1), {ShownRole});
    });
}

int GroupsPaneModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which is a row, has no children.
    if (parent.isValid() || !source_) return 0;
    return static_cast<int>(source_->groups().size());
}

QVariant GroupsPaneModel::data(const QModelIndex& index, int role) const {
    if (!source_ || !index.isValid() || index.row() >= rowCount({})) return {};
    const std::string& title = source_->groups()[static_cast<size_t>(index.row())];
    switch (role) {
    case NameRole:
        return QString::fromStdString(title);
    case Qt::DisplayRole:
    case LabelRole:
        return QString::fromStdString(ChannelNaming::clean(title));
    case ShownRole:
        return !source_->hiddenGroups().contains(title);
    default:
        return {};
    }
}

QHash<int, QByteArray> GroupsPaneModel::roleNames() const {
    return {{NameRole, "name"}, {LabelRole, "label"}, {ShownRole, "shown"}};
}

// A row outside the list gives an invalid index, for which data() returns an empty value and
// toString() then "".
QString GroupsPaneModel::nameAt(int row) const {
    return data(index(row), NameRole).toString();
}

// Compares raw titles exactly, not labels. Of equal titles the first row is returned, and -1 if
// there is none.
int GroupsPaneModel::indexOf(const QString& name) const {
    if (!source_) return -1;
    const std::string wanted = name.toStdString();
    const auto& groups = source_->groups();
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i] == wanted) return static_cast<int>(i);
    return -1;
}

void GroupsPaneModel::setShown(int row, bool shown) {
    // The vector is indexed without a check of its own, so the row is tested here first.
    if (!source_ || row < 0 || row >= rowCount({})) return;
    source_->setGroupHidden(source_->groups()[static_cast<size_t>(row)], !shown);
}

} // namespace ondrel
