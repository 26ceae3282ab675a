/*
 * Settles one update answer by ordered tests, so a missing answer is dealt with before its
 * versionCode is read, and a version that is not newer never enters asked_.
 */
#include "core/update/UpdateOffer.h"

namespace ondrel {

UpdateOffer::Decision UpdateOffer::judge(const std::optional<UpdateInfo>& answer, bool manual,
                                         int64_t currentCode) {
    auto manualNotice = [manual](const char* key) {
        return manual ? std::optional<std::string>(key) : std::nullopt;
    };
    if (!answer) return {Verdict::noAnswer, manualNotice("I18n.updateError")};
    if (answer->versionCode <= currentCode) return {Verdict::upToDate, manualNotice("I18n.updateUpToDate")};
    if (!manual && asked_.contains(answer->versionCode)) return {Verdict::alreadyOffered, std::nullopt};
    // Manual offers are recorded too, which silences later automatic checks for that version.
    asked_.insert(answer->versionCode);
    return {Verdict::offer, std::nullopt};
}

} // namespace ondrel
