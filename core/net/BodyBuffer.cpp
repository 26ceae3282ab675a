#include "core/net/BodyBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace ondrel::net {

// Mapped by itself, so that freeing it gives its pages back to the system at once; a block
// from the heap could stay resident in the allocator's free lists.
class BodyBuffer::Block {
public:
    Block() {
        void* memory =
            ::mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(memory);
    }
    ~Block() { ::munmap(data_, kBlockBytes); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    size_t room() const { return kBlockBytes - used_; }
    void append(std::string_view data) {
        std::memcpy(data_ + used_, data.data(), data.size());
        used_ += data.size();
    }
    std::string_view text() const { return {data_, used_}; }

private:
    char* data_ = nullptr;
    size_t used_ = 0;
};

BodyBuffer::BodyBuffer() = default;
BodyBuffer::~BodyBuffer() = default;

void BodyBuffer::append(std::string_view data) {
    while (!data.empty()) {
        if (blocks_.empty() || blocks_.back()->room() == 0) blocks_.push_back(std::make_unique<Block>());
        Block& block = *blocks_.back();
        const size_t part = std::min(data.size(), block.room());
        block.append(data.substr(0, part));
        data.remove_prefix(part);
        size_ += part;
    }
}

std::string BodyBuffer::take() {
    // A reserved buffer this large is mapped untouched: its pages become resident only as
    // the blocks are copied in, while each copied block goes.
    std::string out;
    out.reserve(size_);
    for (std::unique_ptr<Block>& block : blocks_) {
        out.append(block->text());
        block.reset();
    }
    blocks_.clear();
    size_ = 0;
    return out;
}

} // namespace ondrel::net
