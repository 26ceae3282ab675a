/*
 * Ties the search model to the rest of the application: the active playlist, the catalog version
 * and the shell's tab. The model is fetched through one method, which equips a newly made one with
 * its actions before handing it on. A switch to the search tab passes on the group of the tab just
 * left, so the last tab is remembered here.
 */
#include "app/search/SearchTab.h"

#include "app/engine/QtTimerSource.h"
#include "app/model/AppModel.h"
#include "core/program/Kanit.h"

#include <QVariant>

namespace ondrel {

SearchTab::SearchTab(AppModel& app, Preferences& prefs, const Clock& clock, QObject* parent)
    : QObject(parent)
    , app_(app)
    , box_(SearchBox::Setup{.prefs = prefs, .timers = qtTimers(), .main = main_, .clock = clock}) {
    connect(&box_, &SearchBox::smChanged, this, &SearchTab::modelChanged);
    // The result is dropped: the call is made so that the model for the new playlist exists and is
    // equipped at once.
    connect(&app_, &AppModel::activeIdChanged, this, [this] { current(); });
    // Only new versions count: the one present when the screen appears was refreshed then.
    connect(&app_, &AppModel::catalogVersionChanged, this, [this] {
        if (!shown_) return;
        if (SearchModel* model = current()) model->refreshIndex();
    });
}

SearchTab::~SearchTab() = default;

// The old shell is disconnected first, so its tab changes no longer arrive here. The tab is read
// at once, giving the first change a tab to come from; a shell already on the search tab does not
// count as entering it.
void SearchTab::setShell(QObject* shell) {
    if (shell == shell_) return;
    if (shell_) disconnect(shell_, nullptr, this, nullptr);
    shell_ = shell;
    if (shell_) {
        tab_ = shell_->property("tab").toString();
        // The shell is known only as a QObject, so signal and slot are matched by name at run
        // time; renaming either breaks the link without a compile error.
        connect(shell_, SIGNAL(tabChanged()), this, SLOT(tabChanged()));
    }
    emit shellChanged();
}

void SearchTab::tabChanged() {
    const QString tab = shell_ ? shell_->property("tab").toString() : QString();
    if (tab == tab_) return;
    const QString from = tab_;
    tab_ = tab;
    const std::string_view search = Rail::rawValue(Rail::Tab::suchen);
    if (tab == QString::fromUtf8(search.data(), static_cast<qsizetype>(search.size()))) enter(from);
}

// May return null, so callers check. The earlier pointer is read before the box is asked, as the
// comparison tells a new model from one already equipped.
SearchModel* SearchTab::current() {
    SearchModel* before = box_.sm();
    SearchModel* model = box_.model(app_.core().store(), app_.core().epg(), app_.core().state().activeId);
    if (model && model != before) equip(*model);
    return model;
}

void SearchTab::selectTab(std::string_view raw) {
    if (shell_) shell_->setProperty("tab", QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
}

void SearchTab::equip(SearchModel& model) {
    // The lambdas capture this reference, which binds them to the AppModel itself and not to a
    // local, so they stay valid after the return for as long as the AppModel lives.
    AppModel& app = app_;
    model.setActions({
        .target = {.clearGroup = [&app] { app.openGroup(QString()); },
                   .play = [&app](const Channel& channel) { app.parts().playback().play(channel); },
                   .openLive = [this] { selectTab(Rail::rawValue(Rail::Tab::live)); },
                   .fullscreen = [&app] { app.setFullscreen(true); },
                   .playCatchUp =
                       [&app](const Channel& channel, const EpgEvent& event) {
                           app.parts().playback().playCatchUp(channel, event);
                       }},
        .openVod = [this](const CatalogItem& item) { openVod(item); },
        .afterFavorite = [&app] { app.core().loadManage(); },
    });
    const Kanit& kanit = app.core().kanit();
    const auto ara = kanit.env().find("ONDREL_KANIT_ARA");
    // Without both the mode and the variable, the model keeps its empty self-test and has no text
    // to search.
    if (kanit.on() && ara != kanit.env().end())
        model.setSelfTest({.query = ara->second, .log = [](const std::string& line) { Kanit::log(line); }});
}

// The tab changes even when no detail page opened; that case is only logged. Any kind other than
// series goes to the film tab.
void SearchTab::openVod(const CatalogItem& item) {
    if (!openDetail_ || !openDetail_(item)) Kanit::log("search: no detail page for " + item.id);
    selectTab(Rail::rawValue(item.kind == CatalogKind::series ? Rail::Tab::serien : Rail::Tab::filme));
}

void SearchTab::enter(const QString& fromTab) {
    SearchModel* model = current();
    if (!model) return;
    const auto from = Rail::tabFromRaw(fromTab.toStdString());
    const auto rowOf = [this](CatalogKind kind) {
        return catalogRowOf_ ? catalogRowOf_(kind) : std::nullopt;
    };
    const ModelState& state = app_.core().state();
    // An unknown or empty previous tab sets no context, which also clears the one from an earlier
    // visit.
    model->setContext(from ? ShellTabs::searchContext(*from,
                                                      ShellTabs::Browsing{
                                                          .liveGroup = state.group,
                                                          .filmRow = rowOf(CatalogKind::vod),
                                                          .seriesRow = rowOf(CatalogKind::series),
                                                      })
                           : std::nullopt);
}

// Only gates the refresh on catalog changes; the model's own appeared() does the refresh when the
// screen comes up.
void SearchTab::setShown(bool shown) {
    shown_ = shown;
}

} // namespace ondrel
