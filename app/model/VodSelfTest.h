#pragma once

#include "core/base/TimerSource.h"
#include "core/session/vod/VodSession.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/SeriesDetail.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

class Kanit;
class VodCatalog;
class VodDetailModel;
class VodModel;

// The self-test run's script of a films or series tab: once per holder, when it first gets a
// browse model, it sets the sort mode and the row from the switches, traces the column and the
// first titles, and can open a detail page, flip its favourite mark and play it, tracing what
// the page shows. Outside the self-test mode it does nothing. Main thread only.
class VodSelfTest {
public:
    using PlayVod = std::function<void(const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                                       const std::optional<SeriesDetail>& detail,
                                       VodSession::PanelFilms films, std::optional<double> from)>;

    static constexpr int64_t kFirstStepMs = 1500;
    static constexpr int64_t kSecondStepMs = 1500;
    static constexpr int64_t kSearchMs = 1000;
    static constexpr int64_t kMarkMs = 1000;

    struct Setup {
        const Kanit& kanit;
        TimerSource& timers;
        PlayVod play;
        std::function<void(std::string_view)> log;
        std::function<std::string()> lang{}; // for letter case, by the user's language
    };

    explicit VodSelfTest(Setup setup);

    // Run by the holder right after it made and entered a new browse model.
    void hook(VodCatalog& holder) const;

    // The trace lines (also for their tests).
    static std::string rowsLine(const VodModel& vm);
    static std::string firstLine(const VodModel& vm);
    static std::string detailLine(const VodDetailModel& detail);
    static std::string markLine(const VodDetailModel& detail, const VodModel& vm);
    // The row the switch names: by key exactly, else by a label containing it, letter case
    // ignored; none when neither.
    static std::optional<size_t> rowFor(const VodModel& vm, const std::string& wanted,
                                        const std::string& lang);
    // The item whose id is the text or whose name holds it, letter case ignored; else the first.
    static const CatalogItem* itemFor(const std::vector<CatalogItem>& items,
                                      const std::optional<std::string>& wanted, const std::string& lang);

private:
    void firstStep(VodCatalog& holder, const std::shared_ptr<VodModel>& vm) const;
    void secondStep(VodCatalog& holder, const std::shared_ptr<VodModel>& vm) const;
    void afterDetail(VodCatalog& holder, const std::shared_ptr<VodModel>& vm,
                     const std::shared_ptr<VodDetailModel>& detail) const;
    std::string lang() const;
    // Runs work once ms milliseconds have passed, unless the script has gone by then.
    void after(int64_t ms, std::function<void()> work) const;

    Setup setup_;
    // The script's waits, kept so that they end with it.
    mutable std::vector<std::unique_ptr<TimerSource::Handle>> waits_;
};

} // namespace ondrel
