#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ondrel::bench {

// One film title as a provider lists it, with its category.
struct ProviderTitle {
    std::string name;
    std::string category;
};

// Film names as catalogs decorate them, made from a seed: language and region parts,
// streaming-platform and quality parts, season words, ratings, years in brackets and as parts
// of their own, in the name pools' scripts; spread over `categories` categories.
std::vector<ProviderTitle> providerTitles(size_t count, size_t categories, uint64_t seed);

} // namespace ondrel::bench
