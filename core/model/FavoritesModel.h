#pragma once

#include "core/records/Channel.h"
#include "core/records/FavList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ondrel {

class Notices;
struct ModelContext;

// The channel favourites of the active playlist: its lists, which lists hold a channel, the
// counts and channels per list, and the commands that change them. Main thread only; every
// catalog call is synchronous.
class FavoritesModel {
public:
    static constexpr const char* kMultiListsKey = "multi_fav_lists";

    // The prompts answer later, on the main thread, once the user has answered.
    using NameAnswer = std::function<void(std::optional<std::string> typed)>;
    using AskName = std::function<void(const std::string& title, const std::string& name, NameAnswer answer)>;
    using ConfirmDelete = std::function<void(const std::string& message, const std::string& body,
                                             std::function<void(bool)> answer)>;

    struct Setup {
        // The name prompt: title and the name to start with; answers the typed text, or none.
        AskName askName;
        // The deletion alert: message and informative text; answers true for the delete button.
        ConfirmDelete confirmDelete;
        std::function<void()> changed; // a field other than favLists changed
    };

    FavoritesModel(ModelContext& context, Notices& notices, Setup setup);

    const std::map<std::string, std::set<int64_t>>& favMem() const { return favMem_; }
    const std::set<std::string>& favIds() const { return favIds_; }
    const std::map<int64_t, int64_t>& favCounts() const { return favCounts_; }
    const std::map<int64_t, std::vector<Channel>>& favChannelCache() const { return favChannelCache_; }

    void loadFavs();
    std::string favLabel(const std::string& key) const;
    void toggle(const Channel& channel, const FavList& list);
    void toggleFavorite();
    bool isFav() const;
    std::vector<FavList> pickerLists();
    void submitName(const std::string& name, std::optional<int64_t> renaming);
    void askRenameFavList(const std::string& key);
    void askDeleteFavList(const std::string& key);
    // The view that can show the prompts installs them, and takes them away when it goes.
    void setPrompts(AskName askName, ConfirmDelete confirmDelete);

    // The favourites rows of the live group column for the current lists.
    std::vector<std::string> favRowKeys() const;

private:
    std::string label(const FavList& list) const;
    void say(const std::string& key) const;
    void sayWith(const std::string& key, const std::string& argument) const;
    void setGroup(std::optional<std::string> group);
    void deleteFavList(const std::string& key, int64_t listId, const std::string& name);

    ModelContext& context_;
    Notices& notices_;
    Setup setup_;
    std::map<std::string, std::set<int64_t>> favMem_;
    std::set<std::string> favIds_;
    std::map<int64_t, int64_t> favCounts_;
    std::map<int64_t, std::vector<Channel>> favChannelCache_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace ondrel
