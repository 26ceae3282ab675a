#include "core/update/PackageLinks.h"

#include <deque>
#include <vector>

namespace ondrel::UpdatePackage {
namespace {

// The system gives up on a path after this many links (Linux: 40).
constexpr int kMaxHops = 40;

std::deque<std::string> parts(std::string_view path) {
    std::deque<std::string> out;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > from) out.emplace_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return out;
}

std::string joined(const std::vector<std::string>& folders, const std::string& name) {
    std::string out;
    for (const std::string& folder : folders)
        out += folder + "/";
    return out + name;
}

} // namespace

bool PackageLinks::walk(std::string_view path, std::string_view target, std::set<std::string>* passed) const {
    if (target.empty() || target.front() == '/' || target.find('\0') != std::string_view::npos) return false;
    // The folders from the top down to where the walk stands; it starts in the link's folder.
    std::vector<std::string> at;
    std::deque<std::string> folders = parts(path);
    if (!folders.empty()) folders.pop_back();
    at.assign(folders.begin(), folders.end());
    std::deque<std::string> ahead = parts(target);
    int hops = 0;
    while (!ahead.empty()) {
        const std::string part = std::move(ahead.front());
        ahead.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            if (at.empty()) return false;
            at.pop_back();
            continue;
        }
        const std::string name = joined(at, part);
        const auto link = links_.find(name);
        // The link walked is one of the links: a walk that comes back to it goes round.
        if (link != links_.end() || name == path) {
            // An absolute or empty target of an earlier link was refused when it came.
            if (++hops > kMaxHops) return false;
            std::deque<std::string> through =
                parts(link != links_.end() ? std::string_view(link->second) : target);
            ahead.insert(ahead.begin(), through.begin(), through.end());
            continue;
        }
        if (passed && !ahead.empty()) passed->insert(name);
        at.push_back(part);
    }
    return true;
}

bool PackageLinks::admits(std::string_view path, std::string_view target) const {
    if (passed_.find(path) != passed_.end()) return false;
    return walk(path, target, nullptr);
}

void PackageLinks::add(std::string_view path, std::string_view target) {
    std::set<std::string> passed;
    if (!walk(path, target, &passed)) return;
    passed_.insert(passed.begin(), passed.end());
    links_.emplace(std::string(path), std::string(target));
}

} // namespace ondrel::UpdatePackage
