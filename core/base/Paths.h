#pragma once

#include <filesystem>
#include <string>

namespace ondrel::paths {

// The program's identifier, naming its data, configuration and temporary folders.
inline constexpr const char* kBundleId = "com.ondrel.player";

// $XDG_DATA_HOME/<bundle id> (default ~/.local/share/<bundle id>), created with mode 0700.
std::filesystem::path dataFolder();
// $XDG_CONFIG_HOME/<bundle id> (default ~/.config/<bundle id>), created with mode 0700.
std::filesystem::path configFolder();
// $XDG_CACHE_HOME/<bundle id> (default ~/.cache/<bundle id>); nothing is created. Throws when
// there is no home folder to put it in.
std::filesystem::path cacheFolder();
// The folder of the user's running instances under the system's temporary folder
// ("<bundle id>-<user id>"), created with mode 0700; it holds one folder per instance.
std::filesystem::path sharedTempFolder();
// The instance's folder in it: "run-<process id>".
inline constexpr const char* kRunFolderPrefix = "run-";
// This process's private temporary folder (in sharedTempFolder()), created with mode 0700.
// Download bodies live here, never loose in the shared temporary folder, and no other
// running instance of the program touches them.
std::filesystem::path tempFolder();

// prefix + a new UUID + suffix in the private temporary folder; nothing is created.
std::filesystem::path uniqueTempPath(const std::string& prefix, const std::string& suffix);

// Creates the folder (and parents) if needed and sets it to mode 0700.
void ensurePrivateFolder(const std::filesystem::path& folder);

} // namespace ondrel::paths
