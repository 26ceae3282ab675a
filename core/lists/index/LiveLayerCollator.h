#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace ondrel {

// Case-insensitive collation of one interface language ("de" when none is given).
class LiveLayerCollator {
public:
    explicit LiveLayerCollator(const std::optional<std::string>& lang);
    ~LiveLayerCollator();
    LiveLayerCollator(const LiveLayerCollator&) = delete;
    LiveLayerCollator& operator=(const LiveLayerCollator&) = delete;

    // Bytes that order like the texts; equal exactly when the texts compare equal.
    std::string sortKey(std::string_view text) const;
    int compare(std::string_view a, std::string_view b) const;

    // One collator per thread and language, kept for the thread's life.
    static const LiveLayerCollator& shared(const std::optional<std::string>& lang);

private:
    std::unique_ptr<icu::Collator> collator_;
};

} // namespace ondrel
