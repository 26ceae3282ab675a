#include "core/lists/index/LayerTexts.h"

#include <stdexcept>

namespace ondrel {

LayerTexts::LayerTexts(std::vector<Piece> pieces) {
    size_t bytes = 0;
    size_t count = 0;
    for (const Piece& piece : pieces) {
        bytes += piece.block_.size();
        count += piece.ends_.size();
    }
    // The ends are 32-bit: a layer's texts of one kind stay far below 4 GiB.
    if (bytes > UINT32_MAX) throw std::length_error("layer texts over 4 GiB");
    block_.reserve(bytes);
    ends_.reserve(count);
    for (Piece& piece : pieces) {
        const auto base = static_cast<uint32_t>(block_.size());
        block_.append(piece.block_);
        for (const uint32_t end : piece.ends_)
            ends_.push_back(base + end);
        piece = Piece();
    }
}

} // namespace ondrel
