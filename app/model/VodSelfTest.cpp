/*
 * Walks a new browse model through a timed script and writes what it finds as trace lines. hook()
 * starts the script; firstStep() and secondStep() follow by timer, and afterDetail() runs when the
 * detail model reports its load. The steps share ownership of the models but hold the catalog by
 * reference, so the catalog must outlive the pending waits and the load. The line and lookup
 * functions are static and work from their arguments alone.
 */
#include "app/model/VodSelfTest.h"

#include "core/model/vod/VodCatalog.h"
#include "core/program/Kanit.h"
#include "core/text/Utf.h"
#include "core/vod/VodTitle.h"

#include <algorithm>
#include <chrono>

namespace ondrel {
namespace {

// Lists the first rows as label=count, so two rows read "Drama=12, Komedi=3"; fewer rows than
// asked for are listed as they are.
std::string rowList(const VodModel& vm, size_t most) {
    std::string out;
    for (size_t i = 0; i < std::min(most, vm.rows().size()); ++i)
        out += (i ? ", " : "") + vm.rows()[i].label + "=" + std::to_string(vm.rows()[i].count);
    return out;
}

const char* yesNo(bool present) {
    return present ? "var" : "yok";
}

const char* trueFalse(bool on) {
    return on ? "true" : "false";
}

} // namespace

VodSelfTest::VodSelfTest(Setup setup)
    : setup_(std::move(setup)) {}

std::string VodSelfTest::lang() const {
    return setup_.lang ? setup_.lang() : std::string();
}

std::string VodSelfTest::rowsLine(const VodModel& vm) {
    return "VOD satir=" + std::to_string(vm.rows().size()) + " [" + rowList(vm, 4) +
           "] secili=" + vm.selected().value_or("-") + " siralama=" + raw(vm.sort());
}

std::string VodSelfTest::firstLine(const VodModel& vm) {
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(vm.items().size(), 4); ++i)
        out += (i ? " | " : "") + VodTitle::clean(vm.items()[i].name);
    return "VOD ilk=" + out;
}

std::string VodSelfTest::detailLine(const VodDetailModel& detail) {
    std::string meta;
    // The separator depends on the text so far, not on the position, so an empty first part leaves
    // no leading dot: "" and "2019" give just "2019".
    for (const std::string& part : detail.metaParts())
        meta += (meta.empty() ? "" : "   \u00B7   ") + part;
    // For the optional parts the line tells only whether they are there, var or yok, not what they
    // hold.
    return "DETAY id=" + detail.item().id + " bilgi=" + yesNo(detail.vodInfo().has_value()) +
           " ozet=" + yesNo(detail.plot().has_value()) + " arka=" + yesNo(detail.backdrop().has_value()) +
           " afis=" + yesNo(detail.item().poster.has_value()) + " meta=" + meta +
           " dugme=" + detail.primaryLabel() + " fav=" + trueFalse(detail.isFav()) +
           " son=" + trueFalse(detail.inRecent());
}

std::string VodSelfTest::markLine(const VodDetailModel& detail, const VodModel& vm) {
    return std::string("MERKEN fav=") + trueFalse(detail.isFav()) + " satir=[" + rowList(vm, 3) + "]";
}

// Two passes, so that an exact id in a late row wins over a label match in an earlier one. An
// empty text that is no row's id matches the first label, since every string contains it.
std::optional<size_t> VodSelfTest::rowFor(const VodModel& vm, const std::string& wanted,
                                          const std::string& lang) {
    const std::vector<VodRow>& rows = vm.rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id() == wanted) return i;
    const std::string folded = text::lower(wanted, lang.c_str());
    for (size_t i = 0; i < rows.size(); ++i)
        if (text::lower(rows[i].label, lang.c_str()).find(folded) != std::string::npos) return i;
    return std::nullopt;
}

// One pass, unlike rowFor(): an earlier item whose name holds the text wins over a later one with
// the exact id. The result points into the given list, so it is valid only while that list stays
// unchanged; it is null only for an empty list.
const CatalogItem* VodSelfTest::itemFor(const std::vector<CatalogItem>& items,
                                        const std::optional<std::string>& wanted, const std::string& lang) {
    if (items.empty()) return nullptr;
    if (wanted) {
        const std::string folded = text::lower(*wanted, lang.c_str());
        for (const CatalogItem& item : items)
            if (item.id == *wanted || text::lower(item.name, lang.c_str()).find(folded) != std::string::npos)
                return &item;
    }
    return &items.front();
}

// Handles of waits that have already run stay in the list too, until the script is destroyed.
void VodSelfTest::after(int64_t ms, std::function<void()> work) const {
    waits_.push_back(setup_.timers.once(std::chrono::milliseconds(ms), std::move(work)));
}

void VodSelfTest::hook(VodCatalog& holder) const {
    if (!setup_.kanit.on() || holder.kanitDone() || !holder.vm()) return;
    // Marked before the wait starts, so a second call within the 1500 ms doesn't start the script
    // again. A call that finds no model returns earlier and leaves the mark unset for a later one.
    holder.setKanitDone();
    std::shared_ptr<VodModel> vm = holder.vm();
    after(kFirstStepMs, [this, &holder, vm] { firstStep(holder, vm); });
}

void VodSelfTest::firstStep(VodCatalog& holder, const std::shared_ptr<VodModel>& vm) const {
    const KanitSwitches& switches = setup_.kanit.switches();
    if (switches.vodSort) vm->setSort(*switches.vodSort);
    // A switch that matches no row leaves the selection as it was.
    if (switches.row)
        if (const auto at = rowFor(*vm, *switches.row, lang())) vm->select(vm->rows()[*at]);
    setup_.log(rowsLine(*vm));
    // Both waits count from here, so the tab changes at 1000 ms, ahead of the second step at 1500
    // ms.
    if (setup_.kanit.env().contains("ONDREL_KANIT_ARA"))
        after(kSearchMs, [this] {
            if (setup_.kanit.setTab()) setup_.kanit.setTab()("suchen");
        });
    after(kSecondStepMs, [this, &holder, vm] { secondStep(holder, vm); });
}

void VodSelfTest::secondStep(VodCatalog& holder, const std::shared_ptr<VodModel>& vm) const {
    setup_.log(firstLine(*vm));
    if (!setup_.kanit.flag("DETAY")) return;
    const CatalogItem* item = itemFor(vm->items(), setup_.kanit.switches().detailName, lang());
    if (!item) return;
    std::shared_ptr<VodDetailModel> detail = VodDetailModel::make(vm, *item);
    holder.setDetail(detail);
    // The callback holds its own reference, so the detail model is still there when the load ends,
    // even if the holder has let go of it.
    detail->load([this, &holder, vm, detail] { afterDetail(holder, vm, detail); });
}

void VodSelfTest::afterDetail(VodCatalog& holder, const std::shared_ptr<VodModel>& vm,
                              const std::shared_ptr<VodDetailModel>& detail) const {
    setup_.log(detailLine(*detail));
    if (setup_.kanit.flag("MERKEN")) {
        detail->toggleFav();
        // The holder lets go of the detail before the line is written, so the rows are read with
        // the page gone; the captured reference keeps the detail readable.
        after(kMarkMs, [this, &holder, vm, detail] {
            holder.setDetail(nullptr);
            setup_.log(markLine(*detail, *vm));
        });
    }
    // Playing doesn't wait for the favourite step: with both flags set, it starts now and the
    // MERKEN line follows 1000 ms after the flip.
    if (!setup_.kanit.flag("OYNAT") || !setup_.play) return;
    const CatalogItem& item = detail->item();
    // A series is played through its anchor episode; without one nothing starts.
    if (item.kind == CatalogKind::series) {
        if (const std::optional<EpisodeRef> episode = detail->anchor())
            setup_.play(item, episode, detail->series(), {}, detail->resumeSec());
        return;
    }
    // The list function may be kept for as long as the film plays. The weak reference keeps it
    // from holding the browse model alive; once that is gone it returns an empty list.
    std::weak_ptr<VodModel> weak = vm;
    setup_.play(
        item, std::nullopt, std::nullopt,
        [weak] {
            const std::shared_ptr<VodModel> model = weak.lock();
            return model ? model->items() : std::vector<CatalogItem>{};
        },
        detail->resumeSec());
}

} // namespace ondrel
