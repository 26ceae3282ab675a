/*
 * Runs a search as the user types and turns the answer into screen rows. A new query, context or
 * group change goes to schedule(), which waits out a short delay before search() sends the work to
 * a worker; the answer returns through the main queue into groups_. Each change emits changed, and
 * refreshResults() then rebuilds the rows. Counters, token_ for searches and regionToken_ for
 * region maps, drop answers that a newer request has overtaken. The language choice is applied on
 * reading, in shown(), so changing it needs no new search.
 */
#include "app/search/SearchModel.h"

#include "core/base/Clock.h"
#include "core/base/MainQueue.h"
#include "core/catalog/CatalogStore.h"
#include "core/lists/index/LI.h"
#include "core/lists/naming/SearchNorm.h"
#include "core/lists/order/ChannelManage.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/TextArray.h"
#include "core/program/L10n.h"
#include "core/search/ArchiveStart.h"
#include "core/search/SearchFilter.h"
#include "core/search/SearchRules.h"
#include "core/text/Utf.h"
#include "core/trace/Trace.h"
#include "core/vod/VodTitle.h"
#include "core/vod/view/PosterText.h"

#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

namespace ondrel {

namespace {

// Preferences are kept per playlist: the prefix "vw_cat_hidden_live_" with playlist 7 gives
// "vw_cat_hidden_live_7".
std::string key(const char* prefix, int64_t playlistId) {
    return prefix + std::to_string(playlistId);
}

QStringList qtList(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& text : texts)
        out.push_back(QString::fromStdString(text));
    return out;
}

// The order must follow the Scope enumeration: rawValue() uses the scope as an index into this
// table, and scopeFromRaw() turns the index back into a scope.
constexpr const char* kScopeNames[] = {"all", "live", "films", "series", "archive", "group"};

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Each poster with its tags: the category chip of its section, "CC" and "4K".
QVariantList itemRows(const std::vector<CatalogItem>& items, int section) {
    QVariantList rows;
    for (const CatalogItem& item : items) {
        const std::string title = VodTitle::clean(item.name);
        // The title is split into whole characters, not bytes, so an initial such as "Ü", two
        // bytes in UTF-8, is not cut in half. An empty title gives an empty initial.
        const std::vector<char32_t> letters = text::scalars(title);
        const std::string initial =
            letters.empty() ? std::string() : text::upper(text::fromScalars({letters.front()}));
        QVariantList tags;
        for (const VodView::CardTag& tag :
             VodView::cardTags(item.name, item.category, LI::cardChip(section, item.category)))
            tags.push_back(QVariantMap{{"kind", tag.kind == VodView::CardTag::Kind::chip        ? "chip"
                                                : tag.kind == VodView::CardTag::Kind::subtitles ? "cc"
                                                                                                : "4k"},
                                       {"text", qt(tag.text)}});
        rows.push_back(QVariantMap{{"id", qt(item.id)},
                                   {"title", qt(title)},
                                   {"initial", qt(initial)},
                                   {"poster", qt(item.poster.value_or(""))},
                                   {"tags", tags}});
    }
    return rows;
}

// For the hint and the nothing-found block this text is also the key and kind of the row in
// refreshResults(); nothingFound reads as "none".
const char* blockName(SearchScreenRules::Block block) {
    switch (block) {
    case SearchScreenRules::Block::hint:
        return "hint";
    case SearchScreenRules::Block::langNote:
        return "langNote";
    case SearchScreenRules::Block::live:
        return "live";
    case SearchScreenRules::Block::films:
        return "films";
    case SearchScreenRules::Block::series:
        return "series";
    case SearchScreenRules::Block::archive:
        return "archive";
    case SearchScreenRules::Block::nothingFound:
        return "none";
    }
    return "";
}

} // namespace

// The service is built from setup_ and not from the parameter, which has already been moved from
// at that point.
SearchModel::SearchModel(Setup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup))
    , service_(std::make_shared<SearchService>(setup_.store, setup_.epg)) {
    const auto langs = textArray(setup_.prefs, langsKey);
    // Without a stored choice the set stays empty, the same state toggleLang() reaches when it
    // clears the choice.
    if (langs) selectedLangs_ = {langs->begin(), langs->end()};
    recents_ = textArray(setup_.prefs, recentsKey).value_or(std::vector<std::string>{});
    // Connected before an outside listener can be, and Qt calls direct connections in the order
    // they were made, so results_ is already rebuilt when the views hear of a change.
    // refreshResults() must therefore not emit changed itself, or it would call itself without
    // end. The direct call below fills the first rows, as nothing has been emitted yet.
    connect(this, &SearchModel::changed, this, &SearchModel::refreshResults);
    refreshResults();
}

// A search still running finds the model gone through its guard and drops its answer.
SearchModel::~SearchModel() = default;

// The cast is not checked, so each scope needs its entry in kScopeNames.
const char* SearchModel::rawValue(Scope scope) {
    return kScopeNames[static_cast<size_t>(scope)];
}

std::optional<SearchModel::Scope> SearchModel::scopeFromRaw(const std::string& raw) {
    for (size_t i = 0; i < std::size(kScopeNames); ++i)
        if (raw == kScopeNames[i]) return static_cast<Scope>(i);
    return std::nullopt;
}

void SearchModel::setQuery(const std::string& query) {
    // The same text again neither restarts the delay nor discards a search under way.
    if (query == query_) return;
    query_ = query;
    emit changed();
    schedule();
}

void SearchModel::setScope(Scope scope) {
    if (scope == scope_) return;
    // True only when the group scope is entered or left: all to films gives false, films to group
    // true, group to live true. Entering or leaving it changes what search() is given, so the
    // sections must be filled again.
    const bool groupChange = (scope == Scope::group) != (scope_ == Scope::group);
    scope_ = scope;
    emit changed();
    // The other scopes only choose which of the four filled sections the screen shows.
    if (groupChange) schedule();
}

// The context is stored before setScope(), which may already schedule a search that reads it. The
// second schedule() is needed when the scope stays the same, as when one group follows another;
// after a scope change it simply replaces the first.
void SearchModel::setContext(const std::optional<SearchGroupScope>& context) {
    context_ = context;
    setScope(context ? Scope::group : Scope::all);
    emit changed();
    schedule();
}

// A preference that is missing or cannot be read as a list hides nothing.
std::set<std::string> SearchModel::hiddenOf(const std::string& name) const {
    const auto texts = textArray(setup_.prefs, name);
    return texts ? std::set<std::string>(texts->begin(), texts->end()) : std::set<std::string>{};
}

void SearchModel::schedule() {
    // The pending delay is dropped, and the new token overtakes a search already started: if one
    // runs with token 4 and a keystroke makes it 5, the answer carrying 4 is ignored.
    task_.reset();
    const uint64_t token = ++token_;
    // The normalized query decides, not the typed one. If it cannot be searched, the old results
    // are cleared at once, and the hint depends on whether SearchFilter::typed() accepts the text.
    // The raised token also keeps a late answer from filling the cleared groups.
    if (!SearchRules::searchable(SearchNorm::normalize(query_))) {
        groups_ = {};
        hint_ = SearchFilter::typed(query_);
        searched_ = false;
        emit changed();
        return;
    }
    // The earlier results stay on screen until the new ones arrive.
    if (hint_) {
        hint_ = false;
        emit changed();
    }
    // The context may still be set while another scope is chosen, so it is passed on only in the
    // group scope; otherwise the search gets no group limit.
    const std::optional<SearchGroupScope> scope = scope_ == Scope::group ? context_ : std::nullopt;
    // Query and scope are copied into the timer, so the search uses what was current at
    // scheduling. Each keystroke within the delay replaces the task, and only the last one leads
    // to a search.
    task_ = setup_.timers.once(std::chrono::milliseconds(SearchRules::debounceMs),
                               [this, token, query = query_, scope] { search(token, query, scope); });
}

// Called from the timer on the main thread. Preferences are read here, before the work is handed
// over, and the worker gets copies. The service is shared, so it lives until the work ends even if
// refreshIndex() replaces it meanwhile. The clock and the main queue are held by reference and
// must outlive the work. The guard pointer is only passed through the worker and is tested on the
// main thread.
void SearchModel::search(uint64_t token, std::string query, std::optional<SearchGroupScope> scope) {
    const int64_t pl = setup_.playlistId;
    // The hidden sets are read at each search: something hidden elsewhere is left out at once.
    auto work = [service = service_, query = std::move(query), scope = std::move(scope), pl,
                 hiddenLive = hiddenOf(key("vw_cat_hidden_live_", pl)),
                 hiddenFilm = hiddenOf(key("vw_cat_hidden_movie_", pl)),
                 hiddenSeries = hiddenOf(key("vw_cat_hidden_series_", pl)),
                 hiddenChannels = ChannelManage::hidden(pl, setup_.prefs), &clock = setup_.clock,
                 &main = setup_.main, self = QPointer<SearchModel>(this), token] {
        // Integer division drops the part of a second: 5999 ms gives 5.
        const int64_t nowSec = clock.wallMs() / 1000;
        std::optional<SearchGroups> result =
            service->run(query, pl, hiddenLive, hiddenFilm, hiddenSeries, hiddenChannels, nowSec, scope);
        // The closure is mutable so that the result can be moved out of it. An empty result leaves
        // groups_ and searched_ as they were.
        main.post([self, token, result = std::move(result)]() mutable {
            // A model gone, or a newer search scheduled meanwhile: the answer is stale.
            if (!self || self->token_ != token || !result) return;
            self->groups_ = std::move(*result);
            self->searched_ = true;
            emit self->changed();
        });
    };
    setup_.detach(std::move(work));
}

// Starts over with a new service and computes the region maps in the background; these supply the
// language chips and the filter in shown(). Work already running keeps the earlier service through
// its own shared pointer.
void SearchModel::refreshIndex() {
    service_ = std::make_shared<SearchService>(setup_.store, setup_.epg);
    const int64_t pl = setup_.playlistId;
    // A counter separate from token_, so typing during the computation does not discard the region
    // maps.
    const uint64_t token = ++regionToken_;
    setup_.detach([service = service_, pl, hiddenFilm = hiddenOf(key("vw_cat_hidden_movie_", pl)),
                   hiddenSeries = hiddenOf(key("vw_cat_hidden_series_", pl)), &main = setup_.main,
                   self = QPointer<SearchModel>(this), token] {
        ListRegions regions = service->regions(pl, hiddenFilm, hiddenSeries);
        main.post([self, token, regions = std::move(regions)]() mutable {
            if (!self || self->regionToken_ != token) return;
            self->regions_ = std::move(regions);
            self->langCodes_ = self->regions_.chipCodes();
            // Keeps only the chosen languages that still have a chip: with "DE" and "TR" chosen
            // and chips for "DE" and "EN", "DE" remains and the shorter choice is stored.
            std::set<std::string> kept;
            for (const std::string& code : self->selectedLangs_)
                if (std::find(self->langCodes_.begin(), self->langCodes_.end(), code) !=
                    self->langCodes_.end())
                    kept.insert(code);
            // No chips at all cannot be told from identities not known yet: the stored choice stays.
            if (kept != self->selectedLangs_ && !self->langCodes_.empty()) {
                self->selectedLangs_ = std::move(kept);
                self->storeLangs();
            }
            emit self->changed();
        });
    });
    // Searches the current query again with the new service, without waiting for the regions; the
    // raised token drops an answer from the old one.
    schedule();
}

void SearchModel::commitRecent() {
    std::vector<std::string> recents = SearchFilter::withRecent(recents_, query_);
    // An unchanged list ends here, so the preferences are not written and the views are not
    // redrawn for nothing.
    if (recents == recents_) return;
    recents_ = std::move(recents);
    // Written as a JSON array of texts, the form the constructor reads back through textArray().
    setup_.prefs.set(recentsKey, nlohmann::json(recents_).dump());
    emit changed();
}

// No code clears the whole choice. Otherwise erase() returns how many entries it removed, and 0
// means the code was not chosen and is added: from "DE", toggling "TR" gives both, and toggling
// "DE" gives none.
void SearchModel::toggleLang(const std::optional<std::string>& code) {
    if (!code) {
        selectedLangs_.clear();
    } else if (!selectedLangs_.erase(*code)) {
        selectedLangs_.insert(*code);
    }
    storeLangs();
    emit changed();
}

// QML passes the empty text where toggleLang() expects no code, which clears the choice.
void SearchModel::toggleLangCode(const QString& code) {
    toggleLang(code.isEmpty() ? std::nullopt : std::optional<std::string>(code.toStdString()));
}

// A set iterates in ascending order, so the stored list is sorted.
void SearchModel::storeLangs() {
    setup_.prefs.set(
        langsKey,
        nlohmann::json(std::vector<std::string>(selectedLangs_.begin(), selectedLangs_.end())).dump());
}

// The one place where the language choice meets the results. Row indexes refer to the lists
// returned here and not to groups_, so methods that take an index must look it up in shown(). Each
// call filters again and returns a new copy; take it once when several values must agree.
SearchGroups SearchModel::shown() const {
    return SearchFilter::shown(groups_, regions_, selectedLangs_, scope_ == Scope::group);
}

int SearchModel::hiddenByLang() const {
    // With 12 results found and 9 shown this gives 3. The sizes are unsigned, so the filter must
    // only ever remove entries.
    return static_cast<int>(groups_.size() - shown().size());
}

std::string SearchModel::filterTag() const {
    return SearchFilter::filterTag(selectedLangs_);
}

// Reads the store on the calling thread. The membership maps a channel id to the lists it belongs
// to, and only the default list counts here. Without such a list, or when the store throws, the
// channel reads as no favourite.
bool SearchModel::isFavorite(const Channel& channel) const {
    try {
        const std::optional<FavList> list = setup_.store.defaultFavList(setup_.playlistId);
        if (!list || !list->id) return false;
        const auto membership = setup_.store.favMembership(setup_.playlistId);
        const auto it = membership.find(channel.id);
        return it != membership.end() && it->second.count(*list->id) > 0;
    } catch (const std::exception& error) {
        trace::log(std::string("search: favourites not read: ") + error.what());
        return false;
    }
}

// The change runs on a worker with its own copy of the channel. A failure is caught and logged
// there, so the post to the main thread follows either way: changed makes the views read the real
// state again, and after is called whether or not the toggle succeeded.
void SearchModel::toggleFavorite(const Channel& channel, std::function<void()> after) {
    setup_.detach([&store = setup_.store, &main = setup_.main, pl = setup_.playlistId, channel,
                   self = QPointer<SearchModel>(this), after = std::move(after)] {
        try {
            store.toggleFavorite(store.ensureDefaultFavList(pl), channel);
        } catch (const std::exception& error) {
            trace::log(std::string("search: favourite not changed: ") + error.what());
        }
        main.post([self, after] {
            if (self) emit self->changed();
            if (after) after();
        });
    });
}

// Builds the whole list as flat rows, block by block in the order SearchScreenRules::blocks()
// gives. The filtered groups are taken once, so header counts, row indexes and contents agree.
void SearchModel::refreshResults() {
    const SearchGroups s = shown();
    const std::vector<SearchScreenRules::Block> blocks =
        SearchScreenRules::blocks({.query = query_,
                                   .hint = hint_,
                                   .searched = searched_,
                                   .hiddenByLang = hiddenByLang(),
                                   .scope = rawValue(scope_),
                                   .shown = s});
    std::vector<SearchResultRows::Entry> entries;
    // The lambda has the name of the member function header(), which is why the member is reached
    // through this.
    const auto header = [&](const char* section, const char* title, size_t count) {
        entries.push_back({.key = QStringLiteral("h:") + QLatin1String(section),
                           .kind = QStringLiteral("header"),
                           .row = {{"text", this->header(QLatin1String(title), static_cast<int>(count))}}});
    };
    // All posters of a section share one row, unlike channels and programmes, which get a row
    // each. The index is the section number that LI::cardChip() receives: 1 for films, 2 for
    // series.
    const auto posters = [&](const char* section, const char* title, const std::vector<CatalogItem>& items,
                             int index) {
        header(section, title, items.size());
        entries.push_back({.key = QStringLiteral("p:") + QLatin1String(section),
                           .kind = QStringLiteral("posters"),
                           .row = {{"section", QLatin1String(section)}, {"items", itemRows(items, index)}}});
    };
    // A key met twice in one list still names one row.
    QSet<QString> keys;
    const auto unique = [&keys](QString key) {
        // A repeated key gets a counter after its first part: "l:7" met again becomes "l:7#2", and
        // a third time "l:7#2" is taken too, so it is cut back to "l:7" and becomes "l:7#3".
        for (int n = 2; keys.contains(key); ++n)
            key = key.section(QLatin1Char('#'), 0, 0) + QLatin1Char('#') + QString::number(n);
        keys.insert(key);
        return key;
    };
    const std::string lang = L10n::code();
    for (const SearchScreenRules::Block block : blocks) {
        switch (block) {
        case SearchScreenRules::Block::hint:
        case SearchScreenRules::Block::nothingFound:
            entries.push_back(
                {.key = QLatin1String(blockName(block)), .kind = QLatin1String(blockName(block))});
            break;
        case SearchScreenRules::Block::langNote:
            entries.push_back({.key = QStringLiteral("langNote"),
                               .kind = QStringLiteral("langNote"),
                               .row = {{"count", hiddenByLang()}}});
            break;
        case SearchScreenRules::Block::live:
            header("live", "I18n.searchLive", s.live.size());
            // The index is the position in the filtered list, the number that playLive(),
            // isFavoriteAt() and toggleFavoriteAt() expect back.
            for (size_t i = 0; i < s.live.size(); ++i) {
                const Channel& channel = s.live[i];
                entries.push_back({.key = unique(QStringLiteral("l:") + qt(channel.id)),
                                   .kind = QStringLiteral("live"),
                                   .row = {{"index", static_cast<int>(i)},
                                           {"name", qt(LI::displayName(channel, true))},
                                           {"logo", qt(channel.logo.value_or(""))}}});
            }
            break;
        case SearchScreenRules::Block::films:
            posters("films", "I18n.secFilme", s.films, 1);
            break;
        case SearchScreenRules::Block::series:
            posters("series", "I18n.secSerien", s.series, 2);
            break;
        case SearchScreenRules::Block::archive:
            header("archive", "I18n.searchArchiv", s.archive.size());
            // As with channels, the index points into the filtered list, here for playArchive().
            for (size_t i = 0; i < s.archive.size(); ++i) {
                const ArchiveHit& hit = s.archive[i];
                entries.push_back({.key = unique(QStringLiteral("a:") + qt(hit.id())),
                                   .kind = QStringLiteral("archive"),
                                   .row = {{"index", static_cast<int>(i)},
                                           {"title", qt(hit.event.title)},
                                           {"detail", qt(LI::displayName(hit.channel, true) + " · " +
                                                         archiveStartText(hit.event.startSec, lang))},
                                           {"logo", qt(hit.channel.logo.value_or(""))}}});
            }
            break;
        }
    }
    results_.set(std::move(entries));
}

// Gives the same blocks as refreshResults() by passing the same inputs; a new input must be added
// in both places.
QStringList SearchModel::blocks() const {
    QStringList out;
    for (const SearchScreenRules::Block block : SearchScreenRules::blocks({.query = query_,
                                                .hint = hint_,
                                                .searched = searched_,
                                                .hiddenByLang = hiddenByLang(),
                                                .scope = rawValue(scope_),
                                                .shown = shown()}))
        out.push_back(QString::fromLatin1(blockName(block)));
    return out;
}

QString SearchModel::text(const QString& key) const {
    return qt(L10n::t(key.toStdString()));
}

QString SearchModel::header(const QString& key, int count) const {
    // A negative count becomes 0 before the cast, since -1 as size_t would be a huge number.
    return qt(SearchScreenRules::header(L10n::t(key.toStdString()), static_cast<size_t>(std::max(count, 0)),
                                        filterTag()));
}

// The counts are those after the language filter, and the chip codes are joined by commas, as in
// "DE,TR".
std::string SearchModel::selfTestLine() const {
    const SearchGroups s = shown();
    std::string langs;
    for (const std::string& code : langCodes_)
        langs += (langs.empty() ? "" : ",") + code;
    return "ARA q=" + selfTest_.query.value_or("") + " kapsam=" + rawValue(scope_) + " " +
           (context_ ? context_->title : std::string("-")) + " canli=" + std::to_string(s.live.size()) +
           " film=" + std::to_string(s.films.size()) + " dizi=" + std::to_string(s.series.size()) +
           " arsiv=" + std::to_string(s.archive.size()) + " diller=" + langs;
}

// Refreshes the index on each appearance; the rest runs only when a self-test query is set.
void SearchModel::appeared() {
    refreshIndex();
    // A query already present, as when the user comes back to the tab, is never replaced.
    if (!selfTest_.query || !query_.empty()) return;
    setQuery(*selfTest_.query);
    // The line describes whatever the model holds when the 1500 ms are over; it does not wait for
    // the search to report back.
    selfTestTimer_ = setup_.timers.once(std::chrono::milliseconds(1500), [this] {
        if (selfTest_.log) selfTest_.log(selfTestLine());
    });
}

void SearchModel::playLive(int index) {
    const SearchGroups s = shown();
    // The sign is tested before the cast, as a negative index would turn into a large one. The
    // list may have shrunk since the row was drawn, so an index past its end does nothing, as does
    // an unset play action.
    if (index < 0 || static_cast<size_t>(index) >= s.live.size() || !actions_.target.play) return;
    SearchScreenRules::playChannel(actions_.target, s.live[static_cast<size_t>(index)]);
}

void SearchModel::playArchive(int index) {
    const SearchGroups s = shown();
    if (index < 0 || static_cast<size_t>(index) >= s.archive.size() || !actions_.target.playCatchUp) return;
    SearchScreenRules::playProgramme(actions_.target, s.archive[static_cast<size_t>(index)]);
}

void SearchModel::openItem(const QString& section, int index) {
    const SearchGroups s = shown();
    // Any section text other than "series" is taken as films.
    const std::vector<CatalogItem>& items = section == QLatin1String("series") ? s.series : s.films;
    if (index < 0 || static_cast<size_t>(index) >= items.size() || !actions_.openVod) return;
    actions_.openVod(items[static_cast<size_t>(index)]);
}

bool SearchModel::isFavoriteAt(int index) const {
    const SearchGroups s = shown();
    return index >= 0 && static_cast<size_t>(index) < s.live.size() &&
           isFavorite(s.live[static_cast<size_t>(index)]);
}

void SearchModel::toggleFavoriteAt(int index) {
    const SearchGroups s = shown();
    if (index < 0 || static_cast<size_t>(index) >= s.live.size()) return;
    // The channel is looked up now and copied, so results arriving before the worker runs cannot
    // change which one is toggled.
    toggleFavorite(s.live[static_cast<size_t>(index)], actions_.afterFavorite);
}

QString SearchModel::scopeText() const {
    return QString::fromLatin1(rawValue(scope_));
}

void SearchModel::setScopeText(const QString& raw) {
    // An unknown name leaves the scope as it is.
    if (const auto scope = scopeFromRaw(raw.toStdString())) setScope(*scope);
}

QStringList SearchModel::langCodeList() const {
    return qtList(langCodes_);
}

// The codes come out in ascending order, as the set keeps them, and not in the order they were
// chosen.
QStringList SearchModel::selectedLangList() const {
    return qtList(std::vector<std::string>(selectedLangs_.begin(), selectedLangs_.end()));
}

QString SearchModel::contextTitle() const {
    return context_ ? QString::fromStdString(context_->title) : QString();
}

} // namespace ondrel
