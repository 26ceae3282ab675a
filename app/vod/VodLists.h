#pragma once

#include "core/vod/CatalogItem.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace ondrel {

// A short list handed to QML as maps, one role per key; replaced whole on each change (the
// category column and its entries).
class VodMapRows final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    VodMapRows(QList<QByteArray> roles, QObject* parent = nullptr);

    int count() const { return static_cast<int>(rows_.size()); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row as one map; empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

    void set(std::vector<QVariantMap> rows);

signals:
    void countChanged();

private:
    QList<QByteArray> roles_;
    std::vector<QVariantMap> rows_;
};

// The poster grid: reads the titles of its source, which the browse model owns, so publishing
// a list costs no copy; each cell's texts are made when the view asks.
class VodItemRows final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        TitleRole,
        PosterRole,
        RatingRole,
        YearRole,
        GenreRole,
        CategoryRole,
        KindRole,
        PlayableRole
    };
    using Source = std::function<const std::vector<CatalogItem>*()>;

    explicit VodItemRows(QObject* parent = nullptr);

    // None shows an empty grid.
    void setSource(Source source);
    // The source published a new list.
    void reset();

    int count() const { return rowCount(); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE QVariantMap get(int row) const;

    static QVariantMap map(const CatalogItem& item);

signals:
    void countChanged();

private:
    const std::vector<CatalogItem>* items() const;

    Source source_;
    int shown_ = 0;
};

} // namespace ondrel
