#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ondrel {

class FavoritesModel;
class LiveList;
class Notices;
struct ModelContext;

// Moving a row of the live group column: the row is picked up, the next tapped row is the drop
// target, and the resulting order is kept per playlist with every group and list in its slot,
// those not on screen included. Main thread only.
class GroupMove {
public:
    // `changed`: the moving row changed; `reordered`: a new order was stored, so the rows must
    // be read again even when the group titles kept their order (a favourites row moved).
    GroupMove(ModelContext& context, LiveList& live, FavoritesModel& favorites, Notices& notices,
              std::function<void()> changed, std::function<void()> reordered = {});

    const std::optional<std::string>& movingGroup() const { return movingGroup_; }

    void startMove(const std::string& key);
    // An absent target is the top of the column.
    void dropMove(const std::optional<std::string>& target);

private:
    void setMoving(std::optional<std::string> key);

    ModelContext& context_;
    LiveList& live_;
    FavoritesModel& favorites_;
    Notices& notices_;
    std::function<void()> changed_;
    std::function<void()> reordered_;
    std::optional<std::string> movingGroup_;
};

} // namespace ondrel
