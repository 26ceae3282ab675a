#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ondrel::UpdatePackage {

// The symbolic links of a package as its entries come, each target resolved as the system
// would follow it in the tree written so far: through every earlier link, so that chained
// links ("d/s -> .." with "d/t -> s/..") cannot climb out of the package folder together.
class PackageLinks {
public:
    // Whether a link at `path` (inside the package, "a/b") pointing to `target` resolves
    // inside the package folder through the links added so far, and changes no earlier
    // link's way: a name that an earlier link's target passed through as a folder may not
    // become a link later. The walk counts the new link as made already, so a link whose
    // target leads back through itself ("a -> b", then "b -> a/..") is a loop and refused.
    bool admits(std::string_view path, std::string_view target) const;
    // Records a link that was admitted.
    void add(std::string_view path, std::string_view target);

private:
    // The names a walk passed through as folders, or absent when it left the top (or went
    // round in a loop of links).
    bool walk(std::string_view path, std::string_view target, std::set<std::string>* passed) const;

    std::map<std::string, std::string, std::less<>> links_;
    std::set<std::string, std::less<>> passed_;
};

} // namespace ondrel::UpdatePackage
