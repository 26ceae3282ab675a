#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// One text per channel of a layer, in channel order: the texts back to back in one block and
// the end of each, in place of a string object per channel and its own allocation.
class LayerTexts {
public:
    // Made in pieces side by side: each piece appends its texts in order, and the pieces are
    // then joined in order.
    class Piece {
    public:
        void add(std::string_view text) {
            block_.append(text);
            ends_.push_back(static_cast<uint32_t>(block_.size()));
        }

    private:
        friend class LayerTexts;
        std::string block_;
        std::vector<uint32_t> ends_;
    };

    LayerTexts() = default;
    // The pieces joined in order, each freed once it is in.
    explicit LayerTexts(std::vector<Piece> pieces);

    size_t size() const { return ends_.size(); }
    std::string_view operator[](size_t i) const {
        const uint32_t from = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(block_).substr(from, ends_[i] - from);
    }

    friend bool operator==(const LayerTexts& a, const LayerTexts& b) {
        return a.ends_ == b.ends_ && a.block_ == b.block_;
    }

private:
    std::string block_;
    std::vector<uint32_t> ends_;
};

// The family key of each channel of a layer: absent, the channel's own variant key (the usual
// case, kept as a mark rather than a second copy), or a key of its own.
class LayerFamilies {
public:
    enum class Kind : uint8_t { none, variant, own };

    LayerFamilies() = default;
    LayerFamilies(std::vector<Kind> kinds, LayerTexts own, const LayerTexts& variantKeys)
        : kinds_(std::move(kinds))
        , own_(std::move(own))
        , variantKeys_(&variantKeys) {}

    size_t size() const { return kinds_.size(); }
    std::optional<std::string_view> operator[](size_t i) const {
        switch (kinds_[i]) {
        case Kind::none:
            return std::nullopt;
        case Kind::variant:
            return (*variantKeys_)[i];
        case Kind::own:
            break;
        }
        return own_[i];
    }
    Kind kind(size_t i) const { return kinds_[i]; }

    friend bool operator==(const LayerFamilies& a, const LayerFamilies& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

private:
    std::vector<Kind> kinds_;
    LayerTexts own_; // empty texts where the kind is not `own`
    const LayerTexts* variantKeys_ = nullptr;
};

} // namespace ondrel
