#pragma once

#include "app/search/SearchResultRows.h"
#include "core/base/TimerSource.h"
#include "core/lists/order/ListSortSpoken.h"
#include "core/search/SearchGroupScope.h"
#include "core/search/SearchGroups.h"
#include "core/search/SearchScreenRules.h"
#include "core/search/SearchService.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ondrel {

class CatalogStore;
class Clock;
class EpgStore;
class MainQueue;
class Preferences;

// The search tab's model for one playlist: the typed query, searched 200 ms after its last
// change on a worker, the published results of the latest search only, the language chips
// and the recent queries kept in the preferences. Main thread only.
class SearchModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ queryText WRITE setQueryText NOTIFY changed)
    Q_PROPERTY(QString scope READ scopeText WRITE setScopeText NOTIFY changed)
    Q_PROPERTY(bool hint READ hint NOTIFY changed)
    Q_PROPERTY(bool searched READ searched NOTIFY changed)
    Q_PROPERTY(QStringList langCodes READ langCodeList NOTIFY changed)
    Q_PROPERTY(QStringList selectedLangs READ selectedLangList NOTIFY changed)
    Q_PROPERTY(QString contextTitle READ contextTitle NOTIFY changed)
    Q_PROPERTY(int hiddenByLang READ hiddenByLang NOTIFY changed)
    Q_PROPERTY(QString filterTag READ filterTagText NOTIFY changed)
    // The result column's rows, kept across changes where their keys stay.
    Q_PROPERTY(ondrel::SearchResultRows* results READ results CONSTANT)
    // The result blocks in their order: hint, langNote, live, films, series, archive, none.
    Q_PROPERTY(QStringList blocks READ blocks NOTIFY changed)

public:
    enum class Scope { all, live, films, series, archive, group };
    static constexpr const char* recentsKey = "search_recents";
    static constexpr const char* langsKey = "search_langs";

    // Runs work on a worker thread.
    using Detach = std::function<void(std::function<void()>)>;
    struct Setup {
        CatalogStore& store;
        EpgStore& epg;
        int64_t playlistId = 0;
        Preferences& prefs;
        TimerSource& timers;
        MainQueue& main;
        Detach detach;
        const Clock& clock;
    };

    explicit SearchModel(Setup setup, QObject* parent = nullptr);
    ~SearchModel() override;

    CatalogStore& store() const { return setup_.store; }
    int64_t playlistId() const { return setup_.playlistId; }

    const std::string& query() const { return query_; }
    void setQuery(const std::string& query);
    Scope scope() const { return scope_; }
    void setScope(Scope scope);
    const SearchGroups& groups() const { return groups_; }
    bool hint() const { return hint_; }
    bool searched() const { return searched_; }
    const std::vector<std::string>& langCodes() const { return langCodes_; }
    const std::set<std::string>& selectedLangs() const { return selectedLangs_; }
    const std::vector<std::string>& recents() const { return recents_; }
    const std::optional<SearchGroupScope>& context() const { return context_; }

    // The results filtered by the selected chips (unfiltered in a group context).
    SearchGroups shown() const;
    int hiddenByLang() const;
    std::string filterTag() const;

    // The shell, on every switch to the search tab: the group of the tab left, or none.
    void setContext(const std::optional<SearchGroupScope>& context);
    // A new service (channels read anew), a new region map, and the query searched again.
    Q_INVOKABLE void refreshIndex();
    // The submitted query joins the recent queries.
    Q_INVOKABLE void commitRecent();
    // Nothing: the chip that means all.
    void toggleLang(const std::optional<std::string>& code);
    Q_INVOKABLE void toggleLangCode(const QString& code);
    // In the playlist's default favourites list, the one the row's entry changes.
    bool isFavorite(const Channel& channel) const;
    // Adds the channel to the default list or removes it, on a worker; then the change
    // notice and `after` on the main thread.
    void toggleFavorite(const Channel& channel, std::function<void()> after);

    QString queryText() const { return QString::fromStdString(query_); }
    void setQueryText(const QString& text) { setQuery(text.toStdString()); }
    QString scopeText() const;
    void setScopeText(const QString& raw);
    QStringList langCodeList() const;
    QStringList selectedLangList() const;
    QString contextTitle() const;
    QString filterTagText() const { return QString::fromStdString(filterTag()); }

    // What the screen's rows do beyond the model.
    struct Actions {
        SearchScreenRules::Target target{};
        std::function<void(const CatalogItem&)> openVod{};
        std::function<void()> afterFavorite{}; // the application reloads its favourites
    };
    void setActions(Actions actions) { actions_ = std::move(actions); }
    // The self-test mode's search text, if it is on and sets one; and its trace.
    struct SelfTest {
        std::optional<std::string> query{};
        std::function<void(const std::string&)> log{};
    };
    void setSelfTest(SelfTest selfTest) { selfTest_ = std::move(selfTest); }
    // The trace line of the self-test step, from the results shown now.
    std::string selfTestLine() const;

    SearchResultRows* results() { return &results_; }
    QStringList blocks() const;
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString header(const QString& key, int count) const;
    // The screen appeared: refresh, then the self-test step.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void playLive(int index);
    Q_INVOKABLE void playArchive(int index);
    Q_INVOKABLE void openItem(const QString& section, int index);
    Q_INVOKABLE bool isFavoriteAt(int index) const;
    Q_INVOKABLE void toggleFavoriteAt(int index);

    static const char* rawValue(Scope scope);
    static std::optional<Scope> scopeFromRaw(const std::string& raw);

signals:
    void changed();

private:
    void schedule();
    void search(uint64_t token, std::string query, std::optional<SearchGroupScope> scope);
    std::set<std::string> hiddenOf(const std::string& key) const;
    void storeLangs();
    // The result column from the blocks and the shown results of this moment.
    void refreshResults();

    Setup setup_;
    std::shared_ptr<SearchService> service_;
    std::string query_;
    SearchGroups groups_;
    bool hint_ = false;
    std::vector<std::string> langCodes_;
    ListRegions regions_ = ListRegions::empty();
    std::set<std::string> selectedLangs_;
    bool searched_ = false;
    std::vector<std::string> recents_;
    Scope scope_ = Scope::all;
    std::optional<SearchGroupScope> context_;
    uint64_t token_ = 0;
    // An older refresh's region map never replaces a newer one.
    uint64_t regionToken_ = 0;
    std::unique_ptr<TimerSource::Handle> task_;
    Actions actions_;
    SelfTest selfTest_;
    std::unique_ptr<TimerSource::Handle> selfTestTimer_;
    SearchResultRows results_;
};

} // namespace ondrel
