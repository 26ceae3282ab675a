/*
 * Ties a catalog of one kind, films or series, to the shell's tabs and to QML. The shell's tab
 * signal and catalog version changes lead to attach(), which gives the catalog a fresh view of the
 * application's state. When the catalog reports a change, follow() rebuilds the QML wrappers
 * around its current model and detail page. Playback from a detail page or from the self-test goes
 * through play(). Background work runs on workers_, which the destructor waits for.
 */
#include "app/vod/VodCatalogObject.h"

#include "app/engine/QtTimerSource.h"
#include "app/model/AppModel.h"
#include "core/catalog/CatalogStore.h"
#include "core/model/window/RailTab.h"
#include "core/program/Kanit.h"
#include "core/program/L10n.h"

namespace ondrel {

// The callbacks capture this object and are meant to run later. The catalog's hook calls into
// selfTest_, which is therefore declared, and so built, before catalog_.
VodCatalogObject::VodCatalogObject(CatalogKind kind, AppModel& app, Preferences& prefs, QObject* parent)
    : QObject(parent)
    , app_(app)
    , prefs_(prefs)
    , selfTest_(VodSelfTest::Setup{
          .kanit = app.core().kanit(),
          .timers = qtTimers(),
          .play = [this](const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                         const std::optional<SeriesDetail>& detail, VodSession::PanelFilms films,
                         std::optional<double> from) { play(item, episode, detail, std::move(films), from); },
          .log = [](std::string_view line) { Kanit::log(line); },
          .lang = [] { return L10n::code(); }})
    , catalog_(kind, VodCatalog::Setup{
                         .makeModel = [this](CatalogKind k, CatalogStore& store,
                                             int64_t id) { return makeModel(k, store, id); },
                         .kanit = [this](VodCatalog& holder) { selfTest_.hook(holder); },
                         .changed = [this] { follow(); },
                     }) {
    connect(&app_, &AppModel::catalogVersionChanged, this, [this] {
        // A version change while the tab is hidden needs no work: tabChanged() attaches with the
        // then current version when the tab is shown.
        if (shown_) attach(false);
    });
}

VodCatalogObject::~VodCatalogObject() {
    // The faces go before the models they observe; queued work drops with this object.
    detail_.reset();
    vm_.reset();
    // Running jobs may still use the catalog's models, so they end before the members are
    // destroyed.
    workers_.waitIdle();
}

QString VodCatalogObject::kind() const {
    return QString::fromLatin1(rawValue(catalog_.kind()));
}

// Bundles the services a model needs. The background service captures this object and is valid
// only as long as it lives; the unlock test captures the application directly and is asked anew at
// each call.
std::shared_ptr<VodModel> VodCatalogObject::makeModel(CatalogKind kind, CatalogStore& store,
                                                      int64_t playlistId) {
    AppModel* app = &app_;
    return VodModel::make(
        kind, store, playlistId,
        VodModel::Services{
            .prefs = prefs_,
            .main = main_,
            .timers = qtTimers(),
            .background = [this](std::function<void()> work) { workers_.submit(std::move(work)); },
            .text = [](std::string_view key) { return L10n::t(key); },
            .lang = [] { return L10n::code(); },
            .pinWait = &app->parts().lock().wait(),
            .appUnlocked = [app] { return app->parts().lock().adultUnlocked(); },
        });
}

VodCatalog::App VodCatalogObject::appState() const {
    // Read afresh for each attach or open, so the catalog compares against the present playlist
    // and version. The store can be null.
    AppModel& app = app_;
    return {.store = app.core().store(),
            .activeId = app.state().activeId,
            .catalogVersion = app.state().catalogVersion};
}

void VodCatalogObject::follow() {
    // Wrappers are rebuilt when the catalog's model is a different object, so QML keeps its
    // bindings while the same model merely changes. With no wrapper the branch is entered each
    // time, and vmChanged may then repeat though the value is still none.
    if (!vm_ || vm_->model() != catalog_.vm()) {
        // The detail wrapper goes with its old model; the next block builds a new one if the
        // catalog still has a page.
        detail_.reset();
        vm_ = catalog_.vm() ? std::make_unique<VodModelObject>(catalog_.vm()) : nullptr;
        emit vmChanged();
    }
    if (!detail_ || detail_->detail() != catalog_.detail()) {
        detail_ = catalog_.detail()
                      ? std::make_unique<VodDetailObject>(
                            catalog_.detail(),
                            [this](const VodDetailModel& page, const std::optional<EpisodeRef>& episode,
                                   double from) {
                                const std::shared_ptr<VodModel> vm = page.catalog();
                                // The player may hold the film list's callback for long. A weak
                                // reference keeps it from prolonging the model's life, and once
                                // the model is gone the list is empty. For series the callback
                                // stays unset.
                                std::weak_ptr<VodModel> weak = vm;
                                VodSession::PanelFilms films;
                                if (page.item().kind == CatalogKind::vod)
                                    films = [weak] {
                                        const auto model = weak.lock();
                                        return model ? model->items() : std::vector<CatalogItem>{};
                                    };
                                play(page.item(), episode, page.series(), std::move(films), from);
                            })
                      : nullptr;
        emit detailChanged();
    }
}

void VodCatalogObject::setDetail(VodDetailObject* detail) {
    // Only closing comes from the views; a page opens through `open`.
    if (!detail) catalog_.setDetail(nullptr);
}

void VodCatalogObject::attach(bool entering) {
    catalog_.attach(appState(), entering);
}

bool VodCatalogObject::open(const QString& itemId) {
    const std::string id = itemId.toStdString();
    // Attaching first brings the model up to date, so the search below does not run on that of an
    // earlier playlist.
    catalog_.attach(appState(), false);
    const std::shared_ptr<VodModel>& vm = catalog_.vm();
    if (!vm) return false;
    std::optional<CatalogItem> item;
    // The loop runs to the end, so with duplicate ids the last match counts. The item is copied
    // and no longer depends on the list.
    for (const CatalogItem& candidate : vm->items())
        if (candidate.id == id) item = candidate;
    // A title outside the model's present items can still be opened by reading it from the store.
    if (!item) {
        try {
            item = vm->store().catalogItem(catalog_.kind(), id);
        } catch (const std::exception&) {
            item.reset(); // an unreadable title opens nothing
        }
    }
    if (!item) return false;
    catalog_.open(*item, appState());
    return true;
}

// Without a store the recent mark is skipped and playback still starts.
void VodCatalogObject::play(const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                            const std::optional<SeriesDetail>& detail, VodSession::PanelFilms films,
                            std::optional<double> from) {
    // The recently watched mark is written on a worker, queued before the playback starts, so
    // the main thread never waits for the catalog writer.
    if (CatalogStore* store = app_.core().store())
        workers_.submit([store, item] { store->touchRecent(item); });
    app_.parts().playback().playVod(item, episode, detail, std::move(films), from);
}

void VodCatalogObject::setShell(QObject* shell) {
    if (shell == shell_) return;
    // The old shell is disconnected first, or its tab changes would go on driving this holder.
    if (shell_) disconnect(shell_, nullptr, this, nullptr);
    shell_ = shell;
    if (shell_) connect(shell_, SIGNAL(tabChanged()), this, SLOT(tabChanged()));
    emit shellChanged();
    // The signal reports later changes only, so the tab already showing is read here.
    tabChanged();
}

// Compares the shell's tab name with this holder's own and acts on a change only. Going from
// series to films, the films holder sets shown and attaches as entering, while the series holder
// just clears shown. A move between two other tabs leaves both values false and returns early.
void VodCatalogObject::tabChanged() {
    const std::string_view own =
        Rail::rawValue(catalog_.kind() == CatalogKind::vod ? Rail::Tab::filme : Rail::Tab::serien);
    // A string_view need not end in a null character, so its length is passed along. Without a
    // shell the tab counts as hidden.
    const bool now = shell_ && shell_->property("tab").toString() ==
                                   QString::fromUtf8(own.data(), static_cast<qsizetype>(own.size()));
    if (now == shown_) return;
    setShown(now);
    if (now) attach(true);
}

void VodCatalogObject::setShown(bool shown) {
    shown_ = shown;
    emit shownChanged();
}

} // namespace ondrel
