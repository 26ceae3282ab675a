#include "app/model/VodSelfTest.h"

#include "core/catalog/CatalogStore.h"
#include "core/model/AppCore.h"
#include "core/model/Playback.h"
#include "core/program/Kanit.h"
#include "core/text/Utf.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <exception>

namespace ondrel {
namespace {

std::vector<CatalogItem> films(AppCore& core) {
    CatalogStore* store = core.store();
    const std::optional<Playlist> active = core.state().active();
    if (!store || !active || !active->id) return {};
    try {
        return store->catalogAlle(CatalogKind::vod, *active->id, {});
    } catch (const std::exception&) {
        return {}; // an unreadable catalog plays nothing
    }
}

// The first film whose id is the text or whose name holds it, letter case ignored; else the
// first film.
const CatalogItem& chosen(const std::vector<CatalogItem>& items, const std::optional<std::string>& name) {
    if (name) {
        const std::string wanted = text::lower(*name);
        for (const CatalogItem& item : items)
            if (item.id == *name || text::lower(item.name).find(wanted) != std::string::npos) return item;
    }
    return items.front();
}

} // namespace

VodSelfTest::VodSelfTest(const Kanit& kanit, After after)
    : kanit_(kanit)
    , after_(std::move(after)) {}

void VodSelfTest::catalogChanged(AppCore& core, Playback& playback) {
    const KanitSwitches& switches = kanit_.switches();
    if (!kanit_.on() || started_ || !(switches.detail || switches.play)) return;
    if (films(core).empty()) return;
    started_ = true;
    after_(kDelayMs, [this, &core, &playback] { run(core, playback); });
}

void VodSelfTest::run(AppCore& core, Playback& playback) {
    const std::vector<CatalogItem> items = films(core);
    std::string first;
    for (size_t i = 0; i < std::min<size_t>(items.size(), 4); ++i)
        first += (i ? " | " : "") + VodTitle::clean(items[i].name);
    Kanit::log("VOD ilk=" + first);
    if (items.empty()) return;
    const CatalogItem& item = chosen(items, kanit_.switches().detailName);
    Kanit::log("DETAY id=" + item.id);
    if (!kanit_.switches().play) return;
    // The stored resume point is where the film opens.
    playback.playVod(item, std::nullopt, std::nullopt, [items] { return items; });
}

} // namespace ondrel
