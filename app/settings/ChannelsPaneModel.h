#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <vector>

namespace ondrel {

class ContentSource;

// The channels page: the channels of the chosen group (compared exactly, separators left out)
// in the model's order, labelled "<number>  <display name>" when a row is drawn, switched on
// while the channel is shown. Main thread.
class ChannelsPaneModel : public QAbstractListModel {
    Q_OBJECT
    // The raw title of the chosen group; "" while none is chosen.
    Q_PROPERTY(QString grp READ grp WRITE setGrp NOTIFY grpChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ChannelIdRole = Qt::UserRole + 1, LabelRole, ShownRole };

    explicit ChannelsPaneModel(QObject* parent = nullptr);
    explicit ChannelsPaneModel(ContentSource* source, QObject* parent = nullptr);

    QString grp() const { return grp_; }
    void setGrp(const QString& grp);
    int count() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The page appeared: without a chosen group, the first one.
    Q_INVOKABLE void appear();
    // The row's toggle: on shows the channel, off hides it.
    Q_INVOKABLE void setShown(int row, bool shown);

signals:
    void grpChanged();
    void countChanged();

private:
    void rebuild();

    QPointer<ContentSource> source_;
    QString grp_;
    std::vector<size_t> rows_; // positions in the source's channels
};

} // namespace ondrel
