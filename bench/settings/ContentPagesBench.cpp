#include "app/settings/ChannelsPaneModel.h"
#include "app/settings/GroupsPaneModel.h"
#include "bench/gen/Names.h"
#include "bench/gen/Rng.h"
#include "core/lists/groups/ChannelNaming.h"
#include "core/settings/ContentPages.h"
#include "tests/app/settings/FakeContent.h"

#include <QStringList>
#include <QStringListModel>
#include <benchmark/benchmark.h>

// The groups and channels pages built again, as the page frame does after every choice, over
// 3,000 groups and 100,000 channels with a group of 5,000 chosen, and the first screen of rows
// read; beside plain list models reset over the same cleaned names, made beforehand.
namespace ondrel {
namespace {

constexpr int kChannels = 100'000;
constexpr int kGroups = 3'000;
constexpr int kLarge = 5'000;
constexpr int kScreenRows = 30;

// Filled once; a Qt object cannot be copied out of a factory.
void fill(test::FakeContent& c) {
    bench::Rng rng(20261219);
    const auto langs = bench::languages();
    for (int g = 0; g < kGroups; ++g) {
        const auto& l = langs[static_cast<size_t>(g) % langs.size()];
        c.groupTitles.push_back(std::string(l.code) + " | " + std::string(rng.pick(l.liveGroups)) + " " +
                                std::to_string(g));
    }
    int id = 0;
    for (int g = 0; g < kGroups && id < kChannels; ++g) {
        const int size = g == 7 ? kLarge : (kChannels - kLarge) / (kGroups - 1) + (g < 2 ? 1 : 0);
        for (int i = 0; i < size && id < kChannels; ++i, ++id) {
            c.channelRows.push_back(test::FakeContent::channel(std::to_string(id), id + 1,
                                                               "Kanal " + std::to_string(id) + " HD",
                                                               c.groupTitles[static_cast<size_t>(g)]));
            if (id % 97 == 0) c.hiddenChannelIds.insert(std::to_string(id));
        }
    }
    for (int g = 0; g < kGroups; g += 13)
        c.hiddenGroupTitles.insert(c.groupTitles[static_cast<size_t>(g)]);
}

test::FakeContent& content() {
    static test::FakeContent c;
    static const bool filled = (fill(c), true);
    (void)filled;
    return c;
}

template <class Model>
void readScreen(const Model& model, int label, int shown) {
    for (int row = 0; row < std::min(kScreenRows, model.rowCount({})); ++row) {
        const QModelIndex index = model.index(row);
        benchmark::DoNotOptimize(model.data(index, label));
        benchmark::DoNotOptimize(model.data(index, shown));
    }
}

void BM_ContentPagesRebuild(benchmark::State& state) {
    test::FakeContent& c = content();
    const QString large = QString::fromStdString(c.groupTitles[7]);
    for (auto _ : state) {
        GroupsPaneModel groups(&c);
        ChannelsPaneModel channels(&c);
        channels.setGrp(large);
        readScreen(groups, GroupsPaneModel::LabelRole, GroupsPaneModel::ShownRole);
        readScreen(channels, ChannelsPaneModel::LabelRole, ChannelsPaneModel::ShownRole);
        benchmark::DoNotOptimize(channels.count());
    }
}
BENCHMARK(BM_ContentPagesRebuild)->Unit(benchmark::kMillisecond);

// The floor: the cleaned names and labels made beforehand, so each round only picks the chosen
// group's channels out of the whole list and resets two plain list models.
void BM_ContentPagesRebuild_Reference(benchmark::State& state) {
    test::FakeContent& c = content();
    QStringList groupNames;
    for (const std::string& title : c.groupTitles)
        groupNames << QString::fromStdString(ChannelNaming::clean(title));
    std::vector<QString> labels;
    labels.reserve(c.channelRows.size());
    for (const Channel& channel : c.channelRows)
        labels.push_back(QString::fromStdString(ContentPages::channelLabel(channel, c.chName(channel))));
    const std::string& large = c.groupTitles[7];
    for (auto _ : state) {
        QStringList channelNames;
        for (size_t i = 0; i < c.channelRows.size(); ++i) {
            const Channel& channel = c.channelRows[i];
            if (!channel.isSeparator && channel.grp == large) channelNames << labels[i];
        }
        QStringListModel groups;
        QStringListModel channels;
        groups.setStringList(groupNames);
        channels.setStringList(channelNames);
        readScreen(groups, Qt::DisplayRole, Qt::DisplayRole);
        readScreen(channels, Qt::DisplayRole, Qt::DisplayRole);
        benchmark::DoNotOptimize(channels.rowCount());
    }
}
BENCHMARK(BM_ContentPagesRebuild_Reference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ondrel
