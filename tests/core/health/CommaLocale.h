#pragma once

#include "tests/support/TempDir.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace ondrel::testing {

// The C library's numbers in the German locale while this lives, so that printf writes a
// decimal comma. Where the locale is not installed it is compiled into a private folder; active()
// says whether that worked.
class CommaLocale {
public:
    CommaLocale()
        : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        if (!std::setlocale(LC_NUMERIC, NAME) && compile()) std::setlocale(LC_NUMERIC, NAME);
        char text[8];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        active_ = std::string(text) == "0,5";
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        if (!compiled_) return;
        if (previousPath_) {
            setenv("LOCPATH", previousPath_->c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }

private:
    static constexpr const char* NAME = "de_DE.UTF-8";

    bool compile() {
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.utf8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        if (const char* path = std::getenv("LOCPATH")) previousPath_ = path;
        setenv("LOCPATH", dir_.path().c_str(), 1);
        compiled_ = true;
        return true;
    }

    const std::string previous_;
    test::TempDir dir_;
    std::optional<std::string> previousPath_;
    bool compiled_ = false;
    bool active_ = false;
};

} // namespace ondrel::testing
