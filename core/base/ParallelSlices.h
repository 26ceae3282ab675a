#pragma once

#include <cstddef>
#include <functional>

namespace ondrel {

// How many slices [0, n) is cut into: one per CPU the process may use (usableCpus), at most 8,
// each of at least minPerSlice entries (one slice for a short list).
size_t sliceCount(size_t n, size_t minPerSlice);

// Runs work(k) for every k in [0, count): slice 0 on the calling thread, the others on helper
// threads (with a single usable CPU, all on the calling thread, one after another). Then, on the
// calling thread and in slice order, calls done(k) as soon as slice k has finished. An exception of a slice
// (or of done) reaches the caller once every slice has ended; with several, the one of the lowest slice.
void runSlices(size_t count, const std::function<void(size_t)>& work,
               const std::function<void(size_t)>& done = {});

// Runs work(from, to) over the slices of [0, n) that sliceCount(n, minPerSlice) gives.
void forEachSlice(size_t n, size_t minPerSlice, const std::function<void(size_t, size_t)>& work);

} // namespace ondrel
