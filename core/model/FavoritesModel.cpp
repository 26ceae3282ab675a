/*
 * Commands write to the catalog and then call loadFavs, which reads membership, lists, counts and
 * channels anew instead of patching the fields. The lists are published in the shared model state;
 * the other three stay in this object and are announced through the changed callback. isFav,
 * favLabel and the duplicate check in submitName look at these loaded values, so they are as fresh
 * as the last load. Renaming and deleting by key go through a prompt, whose later answer is
 * ignored if the model has gone.
 */
#include "core/model/FavoritesModel.h"

#include "core/catalog/CatalogStore.h"
#include "core/lists/order/FavKey.h"
#include "core/model/AppCore.h"
#include "core/model/LiveRules.h"
#include "core/model/ModelContext.h"
#include "core/model/Notices.h"
#include "core/prefs/Preferences.h"
#include "core/program/Kanit.h"
#include "core/text/TextFormat.h"
#include "core/text/Trim.h"
#include "core/text/Utf.h"

#include <algorithm>
#include <exception>

namespace ondrel {

FavoritesModel::FavoritesModel(ModelContext& context, Notices& notices, Setup setup)
    : context_(context)
    , notices_(notices)
    , setup_(std::move(setup)) {}

void FavoritesModel::say(const std::string& key) const {
    notices_.say(context_.text(key));
}

void FavoritesModel::sayWith(const std::string& key, const std::string& argument) const {
    notices_.say(TextFormat::withArgument(context_.text(key), argument));
}

void FavoritesModel::setGroup(std::optional<std::string> group) {
    context_.core.publish(ModelState::Field::group, &ModelState::group, std::move(group));
}

// An unnamed list goes by the translated word for favourites; submitName compares this text too,
// so that word counts as taken while such a list exists.
std::string FavoritesModel::label(const FavList& list) const {
    return list.name.empty() ? context_.text("I18n.favoriten") : list.name;
}

std::vector<std::string> FavoritesModel::favRowKeys() const {
    return LiveRules::favRowKeys(context_.core.state().favLists, context_.prefs.flag(kMultiListsKey));
}

// Each catalog read has its own catch, so a failing one empties its own part and the rest still
// load. Without a store or an active playlist nothing is touched and the earlier values stay.
void FavoritesModel::loadFavs() {
    AppCore& core = context_.core;
    CatalogStore* store = core.store();
    const std::optional<int64_t> id = core.state().activeId;
    if (!store || !id) return;
    const auto changed = [this] {
        if (setup_.changed) setup_.changed();
    };

    try {
        favMem_ = store->favMembership(*id);
    } catch (const std::exception&) {
        favMem_.clear();
    }
    // A channel that is in no list must not keep an entry, because favIds_ is built from the keys
    // alone and isFav would report it as a favourite.
    std::erase_if(favMem_, [](const auto& entry) { return entry.second.empty(); });
    changed();
    favIds_.clear();
    for (const auto& entry : favMem_)
        favIds_.insert(entry.first);
    changed();

    std::vector<FavList> lists;
    try {
        lists = store->favLists(*id);
    } catch (const std::exception&) {
        lists.clear();
    }
    core.publish(ModelState::Field::favLists, &ModelState::favLists, std::move(lists));

    try {
        favCounts_ = store->favCounts(*id);
    } catch (const std::exception&) {
        favCounts_.clear();
    }
    changed();

    // Comes after the lists are published, as it walks them from the state. Starting empty keeps
    // the channels of a deleted list from lingering; a list without an id gets no slot.
    favChannelCache_.clear();
    for (const FavList& list : core.state().favLists) {
        if (!list.id) continue;
        std::vector<Channel>& slot = favChannelCache_[*list.id];
        try {
            slot = store->favChannels(*list.id);
        } catch (const std::exception&) {
            slot.clear(); // this list shows empty; its count may still show
        }
    }
    changed();

    // A selected favourites row that is no longer offered moves to the first one.
    if (FavKey::listId(core.state().group)) {
        // The rows are worked out from the lists just published, so this check has to come last. A
        // selected ordinary group is left alone.
        const std::vector<std::string> rows = favRowKeys();
        if (std::find(rows.begin(), rows.end(), *core.state().group) == rows.end()) setGroup(rows.front());
    }
}

std::string FavoritesModel::favLabel(const std::string& key) const {
    if (const auto listId = FavKey::listId(key)) {
        for (const FavList& list : context_.core.state().favLists)
            if (list.id == *listId) return label(list);
    }
    return context_.text("I18n.favoriten");
}

void FavoritesModel::toggle(const Channel& channel, const FavList& list) {
    CatalogStore* store = context_.core.store();
    if (!store || !list.id) return;
    switch (store->toggleFavorite(*list.id, channel)) {
    case CatalogStore::FavResult::added:
        sayWith("I18n.toastFavAddedTo", label(list));
        break;
    case CatalogStore::FavResult::removed:
        sayWith("I18n.toastFavRemovedFrom", label(list));
        break;
    case CatalogStore::FavResult::refusedAdult:
        say("I18n.toastFavAdultRefused");
        break;
    case CatalogStore::FavResult::failed:
        break;
    }
    loadFavs();
}

// Works on the playing channel and the whole playlist rather than on one list, so there is no list
// name to report and only the adult refusal gives a notice.
void FavoritesModel::toggleFavorite() {
    AppCore& core = context_.core;
    CatalogStore* store = core.store();
    const std::optional<Channel>& playing = core.state().playing;
    const std::optional<int64_t> id = core.state().activeId;
    if (!playing || !store || !id) return;
    if (store->toggleFavoriteAnywhere(*id, *playing) == CatalogStore::FavResult::refusedAdult)
        say("I18n.toastFavAdultRefused");
    loadFavs();
}

bool FavoritesModel::isFav() const {
    const std::optional<Channel>& playing = context_.core.state().playing;
    return playing && favIds_.contains(playing->id);
}

// A default list is asked for only if no list is loaded. When that fails the error is logged, and
// the result may be empty.
std::vector<FavList> FavoritesModel::pickerLists() {
    AppCore& core = context_.core;
    CatalogStore* store = core.store();
    const std::optional<int64_t> id = core.state().activeId;
    if (store && id && core.state().favLists.empty()) {
        try {
            store->ensureDefaultFavList(*id);
        } catch (const std::exception& error) {
            Kanit::log(std::string("FAV hata=") + error.what());
        }
        loadFavs();
    }
    return core.state().favLists;
}

void FavoritesModel::submitName(const std::string& name, std::optional<int64_t> renaming) {
    const std::string t(text::trimBlanks(name));
    if (t.empty()) {
        say("I18n.nameEmpty");
        return;
    }
    AppCore& core = context_.core;
    CatalogStore* store = core.store();
    const std::optional<int64_t> id = core.state().activeId;
    if (!store || !id) return;
    // Case folding makes the comparison hold for every script, not only Latin letters.
    const std::string folded = text::foldCase(t);
    for (const FavList& list : core.state().favLists) {
        // The list being renamed is left out, or changing only the case of its name would be
        // refused: list 4 can go from "sport" to "Sport", but not if list 5 is called "SPORT".
        if (renaming && list.id == *renaming) continue;
        if (text::foldCase(label(list)) == folded) {
            say("I18n.nameTaken");
            return;
        }
    }
    if (!renaming) {
        int64_t created = 0;
        try {
            created = store->createFavList(*id, t);
        } catch (const std::exception& error) {
            Kanit::log(std::string("FAV hata=") + error.what());
            loadFavs();
            return;
        }
        sayWith("I18n.toastFavListCreated", t);
        loadFavs();
        // The selection moves only after the first load has published the new list. The second
        // load then runs its closing check on the new key and falls back to the first row if that
        // key is not offered.
        setGroup(FavKey::of(created));
        loadFavs();
        return;
    }
    try {
        store->renameFavList(*renaming, t);
    } catch (const std::exception& error) {
        Kanit::log(std::string("FAV hata=") + error.what());
    }
    loadFavs();
}

void FavoritesModel::askRenameFavList(const std::string& key) {
    const auto listId = FavKey::listId(key);
    if (!listId || *listId == 0 || !setup_.askName) return;
    // The callback can outlive the model, so it holds a weak reference to alive_ and tests it
    // before using this. An answer of none changes nothing; typed text goes through the checks of
    // submitName.
    setup_.askName(
        context_.text("I18n.favNameTitleRename"), favLabel(key),
        [this, id = *listId, alive = std::weak_ptr<int>(alive_)](std::optional<std::string> typed) {
            if (!alive.expired() && typed) submitName(*typed, id);
        });
}

void FavoritesModel::setPrompts(AskName askName, ConfirmDelete confirmDelete) {
    setup_.askName = std::move(askName);
    setup_.confirmDelete = std::move(confirmDelete);
}

void FavoritesModel::askDeleteFavList(const std::string& key) {
    const auto listId = FavKey::listId(key);
    if (!listId) return;
    const auto& lists = context_.core.state().favLists;
    const auto found =
        std::find_if(lists.begin(), lists.end(), [&](const FavList& l) { return l.id == *listId; });
    if (found == lists.end() || found->isDefault || !setup_.confirmDelete) return;
    // The name is copied now because the notice needs it after the deletion, and found points into
    // a vector that may be replaced while the prompt is open.
    const std::string name = label(*found);
    setup_.confirmDelete(context_.text("I18n.favListDeleteTitle"),
                         TextFormat::withArgument(context_.text("I18n.favListDeleteBody"), name),
                         [this, key, id = *listId, name, alive = std::weak_ptr<int>(alive_)](bool confirmed) {
                             if (!alive.expired() && confirmed) deleteFavList(key, id, name);
                         });
}

void FavoritesModel::deleteFavList(const std::string& key, int64_t listId, const std::string& name) {
    CatalogStore* store = context_.core.store();
    if (!store) return;
    try {
        store->deleteFavList(listId);
    } catch (const std::exception& error) {
        // The list is still there: no deletion notice and the selection stays on it.
        Kanit::log(std::string("FAV hata=") + error.what());
        loadFavs();
        return;
    }
    // Clears the selection before reloading; otherwise loadFavs would find a favourites key
    // without a row and jump to the first favourites row.
    if (context_.core.state().group == key) setGroup(std::nullopt);
    sayWith("I18n.toastFavListDeleted", name);
    loadFavs();
}

} // namespace ondrel
