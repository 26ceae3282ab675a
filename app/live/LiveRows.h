#pragma once

#include "core/model/LiveRules.h"
#include "core/records/Channel.h"

#include <QAbstractListModel>
#include <functional>
#include <optional>
#include <vector>

namespace ondrel {

// A list handed to QML that changes only when its source's answer changes: a refresh after an
// input changed compares the new rows with the shown ones and tells the view which rows went,
// came or changed, never a reset, so the view keeps its place. Refreshes asked for in one turn
// of the event loop are carried out once, at its end.
class LiveRowsBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    // Schedules one refresh for the end of this turn of the event loop.
    void scheduleRefresh();
    // Reads the source now.
    virtual void refresh() = 0;

signals:
    void countChanged();

protected:
    // Applies a change of the row list [first, first + removed) -> [first, first + inserted).
    // With `replaced`, shown rows that all go are moved there rather than freed.
    template <class Row>
    void apply(std::vector<Row>& shown, std::vector<Row> next, std::vector<Row>* replaced = nullptr);

private:
    bool pending_ = false;
};

// The channel column: `visible` of the live list. Its rows point at the model's channels, so
// they are read only while the list they came from is current (`generation`); between a change
// and the refresh it schedules, stale rows read as empty.
class ChannelRows final : public LiveRowsBase {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, NameRole, GroupRole, LogoRole, NumRole, SeparatorRole };

    using Source = std::function<const std::vector<const Channel*>&()>;
    using Title = std::function<std::string(const Channel&)>;
    using Generation = std::function<uint64_t()>;

    // `inputs`: while it is unchanged, the rows of a list shown before (the all-channels list
    // before a group was opened) are taken back instead of being read again from the channels.
    ChannelRows(Source source, Title title, Generation generation, Generation inputs = {},
                QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh() override;

    // What identifies a shown row without reading its channel, which may be gone: its id by
    // hash, as its content is, so a row costs no copy of the id.
    struct Row {
        const Channel* channel = nullptr;
        size_t idHash = 0;
        int64_t num = 0;
        int64_t contentHash = 0;
        friend bool operator==(const Row& a, const Row& b) {
            return a.idHash == b.idHash && a.num == b.num && a.contentHash == b.contentHash;
        }
    };
    const std::vector<Row>& rows() const { return rows_; }

private:
    Source source_;
    Title title_;
    Generation generation_;
    Generation inputs_;
    uint64_t rowsGeneration_ = 0;
    std::vector<Row> rows_;
    std::vector<Row> shelf_; // the rows last replaced whole
    uint64_t shelfInputs_ = 0;
};

// The group column: `shownGroups` of the live list.
class GroupRows final : public LiveRowsBase {
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, PlainRole, FavRole };

    using Source = std::function<const std::vector<LiveRules::GroupRow>&()>;
    using Label = std::function<std::string(const LiveRules::GroupRow&)>;
    using Generation = std::function<uint64_t()>;

    // With a generation, a refresh while it is unchanged reads nothing: the source's rows and
    // their labels are the shown ones.
    GroupRows(Source source, Label label, Generation generation = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh() override;

    // A row with the label it shows: a renamed list or another language changes the row.
    struct Entry {
        LiveRules::GroupRow row;
        std::string label;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    const std::vector<Entry>& rows() const { return rows_; }

private:
    Source source_;
    Label label_;
    Generation generation_;
    std::optional<uint64_t> rowsGeneration_;
    std::vector<Entry> rows_;
};

} // namespace ondrel
