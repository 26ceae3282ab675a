#pragma once

#include "core/base/MappedFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ondrel {

// A downloaded playlist text kept on disk rather than in memory: the file in the program's
// temporary folder is mapped read-only and unlinked at once, so no way out of a sync leaves it
// behind. Its pages are read from the file as the parse touches them, and dropped again by
// release(): the text does not stay resident beside its reading and the rows being written.
class M3UTextFile {
public:
    // Takes the file: it is removed whether or not the mapping succeeds. Throws
    // std::system_error when it cannot be mapped.
    static std::shared_ptr<const M3UTextFile> adopt(const std::filesystem::path& file);
    // The text written to a new temporary file and adopted.
    static std::shared_ptr<const M3UTextFile> of(std::string_view text);

    // Made by adopt() alone, which owns the file it maps.
    struct Adopted {};
    M3UTextFile(Adopted, MappedFile mapped)
        : mapped_(std::move(mapped)) {}

    std::string_view view() const { return mapped_.bytes(); }
    // Drops the resident pages of a part of the view (all of it without one); they are read
    // from the file again when next touched. Never fails.
    void release(std::string_view part) const noexcept;
    void release() const noexcept { release(view()); }
    // Hands over the text in blocks of a few MB that end after a line break (or at the end),
    // front to back, dropping each block's pages after it: a whole pass over the text without
    // the whole text resident.
    void walk(const std::function<void(std::string_view block)>& fn) const;

private:
    MappedFile mapped_;
};

} // namespace ondrel
