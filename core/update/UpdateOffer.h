#pragma once

#include "core/update/UpdateInfo.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace ondrel {

// Judges an answer of the update service against the installed build, and remembers which
// versions this run has offered, so that an automatic check does not offer one twice.
class UpdateOffer {
public:
    enum class Verdict { noAnswer, upToDate, alreadyOffered, offer };

    struct Decision {
        Verdict verdict = Verdict::noAnswer;
        // The notice to show, for manual checks only.
        std::optional<std::string> noticeKey;

        friend bool operator==(const Decision&, const Decision&) = default;
    };

    // An offer adds its version to the offered ones before the user is asked, so a declined
    // offer is not repeated by later automatic checks; a manual check always offers.
    Decision judge(const std::optional<UpdateInfo>& answer, bool manual, int64_t currentCode);

    const std::set<int64_t>& asked() const { return asked_; }

private:
    std::set<int64_t> asked_;
};

} // namespace ondrel
