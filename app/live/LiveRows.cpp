/*
 * Feeds lists to QML by difference: refresh() builds new rows from the source, and apply() finds
 * the one block in which they differ from the shown ones and reports just that. scheduleRefresh()
 * folds several requests into one queued call. ChannelRows holds pointers into the model and
 * guards them with a generation number, while GroupRows holds copies and uses its generation only
 * to skip work. Views read rows_ directly through rowCount() and data(), so rows are added or
 * removed strictly between Qt's begin and end calls.
 */
#include "app/live/LiveRows.h"

#include "core/lists/order/FavKey.h"
#include "core/session/overlay/PanelRows.h"

#include <QMetaObject>
#include <algorithm>
#include <functional>
#include <string_view>

namespace ondrel {
namespace {

QString qt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void LiveRowsBase::scheduleRefresh() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refresh(), so a request made while it runs queues another one instead
            // of being lost.
            pending_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// Finds the block that differs by trimming equal rows at both ends. From [A, B, C, D] to [A, X, D]
// the prefix is 1 and the suffix 1, so 2 rows go and 1 comes: rows 1 to 2 are removed, then X is
// inserted at row 1.
template <class Row>
void LiveRowsBase::apply(std::vector<Row>& shown, std::vector<Row> next, std::vector<Row>* replaced) {
    if (next == shown) return;
    const size_t oldSize = shown.size();
    size_t prefix = 0;
    while (prefix < shown.size() && prefix < next.size() && shown[prefix] == next[prefix])
        ++prefix;
    // The bounds leave out the prefix so that no row counts twice: from [A, A] to [A, A, A] the
    // prefix is 2, the suffix stays 0 and one row is inserted at 2.
    size_t suffix = 0;
    while (suffix < shown.size() - prefix && suffix < next.size() - prefix &&
           shown[shown.size() - 1 - suffix] == next[next.size() - 1 - suffix])
        ++suffix;
    const int first = static_cast<int>(prefix);
    const size_t removed = shown.size() - prefix - suffix;
    const size_t inserted = next.size() - prefix - suffix;
    // Equal counts mean the length stays, so the block is reported as changed in place. As the
    // lists differ, it has at least one row, and the last index is never below the first.
    if (removed == inserted) {
        shown = std::move(next);
        emit dataChanged(index(first), index(first + static_cast<int>(removed) - 1));
        return;
    }
    if (removed == shown.size()) {
        // Nothing kept (another group opened): the new rows are taken whole rather than moved.
        if (removed > 0) {
            beginRemoveRows(QModelIndex(), 0, static_cast<int>(removed) - 1);
            if (replaced) *replaced = std::move(shown);
            shown.clear();
            endRemoveRows();
        }
        if (inserted > 0) {
            beginInsertRows(QModelIndex(), 0, static_cast<int>(inserted) - 1);
            shown = std::move(next);
            endInsertRows();
        }
        if (shown.size() != oldSize) emit countChanged();
        return;
    }
    if (removed > 0) {
        beginRemoveRows(QModelIndex(), first, first + static_cast<int>(removed) - 1);
        shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(prefix),
                    shown.begin() + static_cast<std::ptrdiff_t>(prefix + removed));
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(inserted) - 1);
        shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(prefix),
                     std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(prefix)),
                     std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(prefix + inserted)));
        endInsertRows();
    }
    if (shown.size() != oldSize) emit countChanged();
}

ChannelRows::ChannelRows(Source source, Title title, Generation generation, Generation inputs,
                         QObject* parent)
    : LiveRowsBase(parent)
    , source_(std::move(source))
    , title_(std::move(title))
    , generation_(std::move(generation))
    , inputs_(std::move(inputs)) {}

int ChannelRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ChannelRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= rows_.size()) return {};
    // Must stay ahead of the dereference below: once the generation has moved on, the stored
    // pointer may lead to a channel that no longer exists.
    if (generation_ && generation_() != rowsGeneration_) return {};
    const Channel& c = *rows_[static_cast<size_t>(index.row())].channel;
    switch (role) {
    case IdRole:
        return qt(c.id);
    case TitleRole:
    case Qt::DisplayRole:
        return qt(title_ ? title_(c) : c.name);
    case NameRole:
        return qt(c.name);
    case GroupRole:
        return c.grp ? qt(*c.grp) : QString();
    case LogoRole:
        return c.logo ? qt(*c.logo) : QString();
    case NumRole:
        return QVariant::fromValue<qint64>(c.num);
    case SeparatorRole:
        return c.isSeparator;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChannelRows::roleNames() const {
    return {{IdRole, "channelId"}, {TitleRole, "title"}, {NameRole, "name"},          {GroupRole, "group"},
            {LogoRole, "logo"},    {NumRole, "num"},     {SeparatorRole, "separator"}};
}

void ChannelRows::refresh() {
    const uint64_t inputs = inputs_ ? inputs_() : 0;
    std::vector<Row> next;
    if (source_) {
        const std::vector<const Channel*>& shown = source_();
        // The same channels with no input changed since: their rows are the shelved ones.
        const bool shelved = inputs_ && shelfInputs_ == inputs && shelf_.size() == shown.size() &&
                             std::equal(shown.begin(), shown.end(), shelf_.begin(),
                                        [](const Channel* c, const Row& r) { return c == r.channel; });
        // Only pointers are compared, without reading the channels; the unchanged inputs_() value
        // vouches for their content. Without inputs_ nothing is shelved.
        if (shelved && !shown.empty()) {
            next = std::move(shelf_);
        } else {
            next.reserve(shown.size());
            for (const Channel* c : shown)
                next.push_back({c, std::hash<std::string_view>{}(c->id), c->num, c->contentHash});
        }
    }
    shelf_.clear();
    // Collected before apply() takes next over; afterwards rows_ has the same length and order, so
    // entry i belongs to row i.
    std::vector<const Channel*> pointers;
    pointers.reserve(next.size());
    for (const Row& r : next)
        pointers.push_back(r.channel);
    std::vector<Row> replaced;
    apply(rows_, std::move(next), inputs_ ? &replaced : nullptr);
    // Filled only when apply() removed all shown rows, as when 900 channels give way to a group of
    // 12 with no common row at either end; otherwise the shelf stays empty.
    if (!replaced.empty()) {
        shelf_ = std::move(replaced);
        shelfInputs_ = inputs;
    }
    // Rows equal to the shown ones may sit in a new list: they point there from now on.
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i].channel = pointers[i];
    // From here on data() answers for these rows, until generation_() returns another number.
    rowsGeneration_ = generation_ ? generation_() : 0;
}

GroupRows::GroupRows(Source source, Label label, Generation generation, QObject* parent)
    : LiveRowsBase(parent)
    , source_(std::move(source))
    , label_(std::move(label))
    , generation_(std::move(generation)) {}

int GroupRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant GroupRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<size_t>(index.row()) >= rows_.size()) return {};
    const Entry& entry = rows_[static_cast<size_t>(index.row())];
    const LiveRules::GroupRow& row = entry.row;
    switch (role) {
    case KeyRole:
        return qt(row.id);
    case LabelRole:
    case Qt::DisplayRole:
        return qt(entry.label);
    case PlainRole:
        return row.plain ? qt(*row.plain) : QString();
    case FavRole:
        return FavKey::listId(row.id).has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> GroupRows::roleNames() const {
    return {{KeyRole, "key"}, {LabelRole, "label"}, {PlainRole, "plain"}, {FavRole, "isFav"}};
}

void GroupRows::refresh() {
    if (generation_) {
        const uint64_t generation = generation_();
        // rowsGeneration_ starts empty, and an empty optional equals no number, so the first
        // refresh reads the source even at generation 0.
        if (rowsGeneration_ == generation) return;
        rowsGeneration_ = generation;
    }
    std::vector<Entry> next;
    if (source_) {
        // Without label_ the shown text is the plain name, or the id where there is none.
        for (const LiveRules::GroupRow& row : source_())
            next.push_back({row, label_ ? label_(row) : row.plain.value_or(row.id)});
    }
    apply(rows_, std::move(next));
}

// The overlay's side panels diff their rows the same way.
template void LiveRowsBase::apply<PanelRows::Row>(std::vector<PanelRows::Row>&, std::vector<PanelRows::Row>,
                                                  std::vector<PanelRows::Row>*);

} // namespace ondrel
