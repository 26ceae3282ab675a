#pragma once

#include <QAbstractListModel>
#include <QPointer>

namespace ondrel {

class ContentSource;

// The groups page, and the group menu of the channels page: one row per live group in the
// model's order, labelled with its cleaned name (made when a row is drawn), switched on while
// the group is shown. Main thread.
class GroupsPaneModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, LabelRole, ShownRole };

    // Over the settings' environment, or the source given.
    explicit GroupsPaneModel(QObject* parent = nullptr);
    explicit GroupsPaneModel(ContentSource* source, QObject* parent = nullptr);

    int count() const { return rowCount({}); }
    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The raw title of a row, "" outside the list.
    Q_INVOKABLE QString nameAt(int row) const;
    Q_INVOKABLE int indexOf(const QString& name) const;
    // The row's toggle: on shows the group, off hides it.
    Q_INVOKABLE void setShown(int row, bool shown);

signals:
    void countChanged();

private:
    QPointer<ContentSource> source_;
};

} // namespace ondrel
