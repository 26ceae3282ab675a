/*
 * Two list models feed QML: one owns rows already built as maps, the other reads titles through a
 * callback that returns a pointer to a list owned elsewhere. Both replace their content with a
 * model reset and announce a changed count only after the reset has ended. The second model keeps
 * the row count it last announced, so its owner must call reset whenever the list behind the
 * callback changes.
 */
#include "app/vod/VodLists.h"

#include "core/vod/VodTitle.h"

namespace ondrel {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing text becomes an invalid QVariant, which QML sees as undefined, so it stays distinct
// from an empty string.
QVariant optional(const std::optional<std::string>& text) {
    return text ? QVariant(q(*text)) : QVariant();
}

} // namespace

VodMapRows::VodMapRows(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent)
    , roles_(std::move(roles)) {}

int VodMapRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant VodMapRows::data(const QModelIndex& index, int role) const {
    // Undoes the numbering of roleNames: Qt::UserRole + 1 gives key 0, the first role, while
    // Qt::DisplayRole gives a negative key and so an invalid value.
    const int key = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= count() || key < 0 || key >= roles_.size()) return {};
    return rows_[static_cast<size_t>(index.row())].value(QString::fromLatin1(roles_[key]));
}

QHash<int, QByteArray> VodMapRows::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, roles_[i]);
    return names;
}

QVariantMap VodMapRows::get(int row) const {
    return row >= 0 && row < count() ? rows_[static_cast<size_t>(row)] : QVariantMap();
}

void VodMapRows::set(std::vector<QVariantMap> rows) {
    // The sizes must be compared before the move below replaces the old rows. A new list of equal
    // length still resets the model but emits no countChanged.
    const bool counted = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (counted) emit countChanged();
}

VodItemRows::VodItemRows(QObject* parent)
    : QAbstractListModel(parent) {}

void VodItemRows::setSource(Source source) {
    source_ = std::move(source);
    reset();
}

// Asks the source on each call and keeps no pointer, so a list that was reallocated is never read
// through an old address.
const std::vector<CatalogItem>* VodItemRows::items() const {
    return source_ ? source_() : nullptr;
}

void VodItemRows::reset() {
    beginResetModel();
    const std::vector<CatalogItem>* list = items();
    const int before = shown_;
    shown_ = list ? static_cast<int>(list->size()) : 0;
    endResetModel();
    if (before != shown_) emit countChanged();
}

int VodItemRows::rowCount(const QModelIndex& parent) const {
    // Answers with the announced count, not the live size, because a view expects the count to
    // change only inside a reset.
    return parent.isValid() ? 0 : shown_;
}

QVariant VodItemRows::data(const QModelIndex& index, int role) const {
    const std::vector<CatalogItem>* list = items();
    // The list may have shrunk since the last reset, so a row the view still knows is also checked
    // against the live size.
    if (!list || !index.isValid() || index.row() >= shown_ || index.row() >= static_cast<int>(list->size()))
        return {};
    const CatalogItem& item = (*list)[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole:
        return q(item.id);
    case NameRole:
        return q(item.name);
    case TitleRole:
        return q(VodTitle::clean(item.name));
    case PosterRole:
        return optional(item.poster);
    case RatingRole:
        return optional(item.rating);
    case YearRole:
        return optional(item.year);
    case GenreRole:
        return optional(item.genre);
    case CategoryRole:
        return optional(item.category);
    case KindRole:
        return QString::fromLatin1(rawValue(item.kind));
    case PlayableRole:
        // A series counts as playable without a stream address of its own.
        return item.kind == CatalogKind::series || item.streamUrl.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> VodItemRows::roleNames() const {
    return {{IdRole, "itemId"},        {NameRole, "name"},         {TitleRole, "title"},
            {PosterRole, "poster"},    {RatingRole, "rating"},     {YearRole, "year"},
            {GenreRole, "genre"},      {CategoryRole, "category"}, {KindRole, "kind"},
            {PlayableRole, "playable"}};
}

QVariantMap VodItemRows::get(int row) const {
    const std::vector<CatalogItem>* list = items();
    if (!list || row < 0 || row >= static_cast<int>(list->size())) return {};
    return map((*list)[static_cast<size_t>(row)]);
}

QVariantMap VodItemRows::map(const CatalogItem& item) {
    return {{"itemId", q(item.id)},
            {"name", q(item.name)},
            {"title", q(VodTitle::clean(item.name))},
            {"poster", optional(item.poster)},
            {"rating", optional(item.rating)},
            {"year", optional(item.year)},
            {"genre", optional(item.genre)},
            {"category", optional(item.category)},
            {"plot", optional(item.plot)},
            {"kind", QString::fromLatin1(rawValue(item.kind))},
            {"playable", item.kind == CatalogKind::series || item.streamUrl.has_value()}};
}

} // namespace ondrel
