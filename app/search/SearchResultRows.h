#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace ondrel {

// The search screen's result column as one list: hint, language note, section headers, channel
// rows, poster strips, programme rows and the nothing-found text, each under a key that stays
// while it is shown. A new list keeps the rows whose keys it still holds, so a keystroke that
// narrows or widens the results builds only the rows that are new.
class SearchResultRows final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Entry {
        QString key{};  // unique in a list: "h:live", "l:" and the channel id, ...
        QString kind{}; // hint, langNote, header, live, posters, archive, none
        QVariantMap row{};
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    enum Role { KeyRole = Qt::UserRole + 1, KindRole, RowRole };

    explicit SearchResultRows(QObject* parent = nullptr);

    int count() const { return static_cast<int>(entries_.size()); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Entry>& entries() const { return entries_; }
    // Removes what went, inserts what came and updates what changed; a new order resets.
    void set(std::vector<Entry> next);

signals:
    void countChanged();

private:
    void removeGone(const QHash<QString, int>& wanted);
    bool keptInOrder(const QHash<QString, int>& wanted) const;
    void insertAndUpdate(std::vector<Entry>& next);

    std::vector<Entry> entries_;
};

} // namespace ondrel
