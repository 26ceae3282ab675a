#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace ondrel {

// A whole file mapped read-only into memory, for checking and reading the same bytes.
class MappedFile {
public:
    static std::optional<MappedFile> open(const std::filesystem::path& file);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    MappedFile(void* data, size_t size)
        : data_(data)
        , size_(size) {}

    void* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace ondrel
