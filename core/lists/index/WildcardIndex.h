#pragma once

#include "core/lists/naming/ChannelVariant.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ondrel::ChannelVariant {

// Same length, and equal unit by unit where a "*" stands for any one unit that is not a digit.
bool wildEq(std::string_view a, std::string_view b);
bool maskedEquals(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Scope, "|", then each word's length in UTF-16 units followed by ",".
std::string maskBucketKey(std::string_view scope, const std::vector<std::string>& words);

// The words of a name for the wildcard index and whether they came from a mask; nothing when
// the name has no usable words.
struct MaskWords {
    std::vector<std::string> words;
    bool masked = false;
};
std::optional<MaskWords> maskWordsOf(std::string_view name);

// Finds, for one item, the other items whose names read the same when every "*" stands for one
// letter. Only names of one scope meet. Immutable once built; costs one scan of the names when
// no name carries a "*".
template <class T>
class MaskIndex {
public:
    struct E {
        size_t i = 0;
        std::vector<std::string> words;
        bool masked = false;
        bool operator==(const E&) const = default;
    };

    MaskIndex(std::vector<T> items, std::function<std::string(const T&)> nameOf,
              std::function<std::string(const T&)> scopeOf)
        : items_(std::move(items))
        , nameOf_(std::move(nameOf))
        , scopeOf_(std::move(scopeOf)) {
        bool any = false;
        for (const T& item : items_)
            if (nameOf_(item).find('*') != std::string::npos) {
                any = true;
                break;
            }
        if (!any) return;
        for (size_t i = 0; i < items_.size(); ++i) {
            auto w = maskWordsOf(nameOf_(items_[i]));
            if (!w) continue;
            buckets_[maskBucketKey(scopeOf_(items_[i]), w->words)].push_back(
                E{i, std::move(w->words), w->masked});
        }
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            bool masked = false;
            for (const E& e : it->second)
                masked = masked || e.masked;
            it = masked ? std::next(it) : buckets_.erase(it);
        }
    }

    bool isEmpty() const { return buckets_.empty(); }
    const std::vector<T>& items() const { return items_; }
    const std::unordered_map<std::string, std::vector<E>>& buckets() const { return buckets_; }

    std::vector<T> matches(const T& item, const std::function<bool(const T&)>& isSelf) const {
        std::vector<T> out;
        if (buckets_.empty()) return out;
        auto w = maskWordsOf(nameOf_(item));
        if (!w) return out;
        auto it = buckets_.find(maskBucketKey(scopeOf_(item), w->words));
        if (it == buckets_.end()) return out;
        for (const E& e : it->second) {
            if (!(w->masked || e.masked) || e.words.size() != w->words.size()) continue;
            bool same = true;
            for (size_t k = 0; k < e.words.size() && same; ++k)
                same = wildEq(e.words[k], w->words[k]);
            if (same && !(isSelf && isSelf(items_[e.i]))) out.push_back(items_[e.i]);
        }
        return out;
    }

private:
    std::vector<T> items_;
    std::unordered_map<std::string, std::vector<E>> buckets_;
    std::function<std::string(const T&)> nameOf_;
    std::function<std::string(const T&)> scopeOf_;
};

} // namespace ondrel::ChannelVariant
