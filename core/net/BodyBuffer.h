#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel::net {

// An answer body held in memory while it arrives, in blocks of its own mapping, and handed
// over as one text at the end. A growing string copies itself into a buffer twice its size,
// so near a memory bound both buffers are resident at once; here the peak stays at the body
// plus one block, while it arrives and while it is joined.
class BodyBuffer {
public:
    static constexpr size_t kBlockBytes = size_t{1} << 20;

    BodyBuffer();
    ~BodyBuffer();
    BodyBuffer(const BodyBuffer&) = delete;
    BodyBuffer& operator=(const BodyBuffer&) = delete;

    // Throws std::bad_alloc when no block can be mapped.
    void append(std::string_view data);
    size_t size() const { return size_; }
    // The whole body; the buffer is empty afterwards. Each block is given back as soon as it
    // has been copied.
    std::string take();

private:
    class Block;

    std::vector<std::unique_ptr<Block>> blocks_;
    size_t size_ = 0;
};

} // namespace ondrel::net
