#pragma once

#include "core/session/retry/RefusalRetryPolicy.h"
#include "core/session/retry/RetryOrFailPlan.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ondrel {

// Drives one plan of the refusal policy through a front end's delegate: evidence first, then a
// stop, a copy, the one non-media move, or the front end's own retry.
class RetryOrFailGlue final {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void noteRefusal(std::optional<int> httpCode, bool connectFailure) = 0;
        // Answers whether another copy was opened.
        virtual bool openCopy(bool midStream, std::optional<int> errCode) = 0;
        // Answers whether the non-media move was made.
        virtual bool nonMediaMove() { return false; }
    };

    enum class Outcome { STOP, COPIED, CONTINUE, MOVED };
    static std::string_view name(Outcome outcome);

    // Both must outlive the glue.
    RetryOrFailGlue(RefusalRetryPolicy& refusal, Sink& sink);

    RetryOrFailPlan begin(bool live, std::optional<int> httpCode, int playerErrorCode, bool online,
                          bool delivered, bool audioError, std::optional<int64_t> msSinceOwnReconnect);
    Outcome apply(const RetryOrFailPlan& plan, std::optional<int> errCode);

private:
    RefusalRetryPolicy& refusal_;
    Sink& sink_;
};

} // namespace ondrel
