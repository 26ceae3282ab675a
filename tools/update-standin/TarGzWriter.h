#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ondrel::tools {

// Writes gzip-compressed tar archives (ustar, GNU long names) for the update stand-in and
// the tests: entries are written exactly as given, unsafe ones included.
class TarGzWriter {
public:
    TarGzWriter& file(std::string path, std::string content, uint32_t mode = 0644);
    TarGzWriter& directory(std::string path, uint32_t mode = 0755);
    TarGzWriter& symlink(std::string path, std::string target);
    TarGzWriter& hardlink(std::string path, std::string target);
    // A fifo, device or other entry of the given type flag.
    TarGzWriter& special(std::string path, char type);

    // The uncompressed archive, and the archive as one gzip member.
    std::string tar() const;
    std::string gzip() const;

    static std::string compress(const std::string& bytes);

private:
    struct Entry {
        std::string path;
        std::string content;
        std::string link;
        uint32_t mode = 0644;
        char type = '0';
    };

    std::vector<Entry> entries_;
};

} // namespace ondrel::tools
