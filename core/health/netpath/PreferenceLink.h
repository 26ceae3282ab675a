#pragma once

#include <functional>
#include <mutex>

namespace ondrel {

class Preferences;

// The user's preferences as a store that may outlive them reaches them. Closing the link waits
// for a read or write in progress; after it reads find nothing and writes are dropped, so a
// late caller can never touch preferences that are gone.
class PreferenceLink {
public:
    explicit PreferenceLink(Preferences& preferences)
        : preferences_(&preferences) {}
    PreferenceLink(const PreferenceLink&) = delete;
    PreferenceLink& operator=(const PreferenceLink&) = delete;

    // Runs `use` on the preferences unless the link is closed; true when it ran.
    bool with(const std::function<void(Preferences&)>& use);
    void close();

private:
    std::mutex lock_;
    Preferences* preferences_;
};

} // namespace ondrel
