/*
 * Turns each new list of search rows into the smallest run of model signals it can, so a view
 * keeps the rows whose keys stay. A new list first loses its vanished keys, then the survivors'
 * order decides between inserting and updating in place and a full reset. The steps share one map
 * from key to new position and depend on that order.
 */
#include "app/search/SearchResultRows.h"

namespace ondrel {

SearchResultRows::SearchResultRows(QObject* parent)
    : QAbstractListModel(parent) {}

int SearchResultRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SearchResultRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Entry& entry = entries_[static_cast<size_t>(index.row())];
    switch (role) {
    case KeyRole:
        return entry.key;
    case KindRole:
        return entry.kind;
    case RowRole:
        return entry.row;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultRows::roleNames() const {
    return {{KeyRole, "key"}, {KindRole, "kind"}, {RowRole, "row"}};
}

// Keys must be unique in next, since the map holds one position for each key.
void SearchResultRows::set(std::vector<Entry> next) {
    const int before = count();
    QHash<QString, int> wanted;
    for (size_t i = 0; i < next.size(); ++i)
        wanted.insert(next[i].key, static_cast<int>(i));
    removeGone(wanted);
    if (keptInOrder(wanted)) {
        insertAndUpdate(next);
    } else {
        beginResetModel();
        entries_ = std::move(next);
        endResetModel();
    }
    // Sent once, after the rows are final, and not when removals and insertions cancel out.
    if (count() != before) emit countChanged();
}

// Walks from the end so that erasing a run leaves the lower indexes valid. With A B C D shown and
// A, D wanted, it skips D, removes rows 1 to 2 in one step and goes on at 0.
void SearchResultRows::removeGone(const QHash<QString, int>& wanted) {
    for (int last = count() - 1; last >= 0;) {
        if (wanted.contains(entries_[static_cast<size_t>(last)].key)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.contains(entries_[static_cast<size_t>(first - 1)].key))
            --first;
        beginRemoveRows({}, first, last);
        entries_.erase(entries_.begin() + first, entries_.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
}

// New positions must rise strictly: 0, 3, 1 fails at 1 and leads to the reset.
bool SearchResultRows::keptInOrder(const QHash<QString, int>& wanted) const {
    int previous = -1;
    for (const Entry& entry : entries_) {
        const int at = wanted.value(entry.key, -1);
        if (at <= previous) return false;
        previous = at;
    }
    return true;
}

void SearchResultRows::insertAndUpdate(std::vector<Entry>& next) {
    // The kept rows are a subsequence of the new list: walk both, inserting each run of new keys.
    size_t at = 0;
    while (at < next.size()) {
        if (at < entries_.size() && entries_[at].key == next[at].key) {
            // The key is equal here, so only the other two roles are announced.
            if (!(entries_[at] == next[at])) {
                entries_[at] = std::move(next[at]);
                const QModelIndex changed = index(static_cast<int>(at));
                emit dataChanged(changed, changed, {KindRole, RowRole});
            }
            ++at;
            continue;
        }
        size_t end = at;
        // With no kept row left, the rest of next is one run. The pointer goes into entries_, so
        // it must not be used after the insert below, which may reallocate.
        const QString* keep = at < entries_.size() ? &entries_[at].key : nullptr;
        while (end < next.size() && (!keep || next[end].key != *keep))
            ++end;
        // With A D kept and A B C D wanted, this inserts rows 1 to 2, then D matches at 3.
        beginInsertRows({}, static_cast<int>(at), static_cast<int>(end - 1));
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at),
                        std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(at)),
                        std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        at = end;
    }
}

} // namespace ondrel
