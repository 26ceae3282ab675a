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

// Runs work(k) for every k in [0, count) on up to `threads` threads, the calling one among them,
// each thread starting the lowest piece not yet started; calls done(k) on the calling thread, in
// piece order, as soon as the pieces up to k have finished. While the next piece to finish is
// still worked on elsewhere, the caller starts a later one, so more pieces than threads keep
// every thread busy. With a single usable CPU, all run on the calling thread, one after another.
// Once a piece (or done) throws, no further piece starts; the exception reaches the caller once
// every started piece has ended; with several, the one of the lowest piece.
void runPiecesInOrder(size_t count, size_t threads, const std::function<void(size_t)>& work,
                      const std::function<void(size_t)>& done);

// Runs work(from, to) over the slices of [0, n) that sliceCount(n, minPerSlice) gives.
void forEachSlice(size_t n, size_t minPerSlice, const std::function<void(size_t, size_t)>& work);

} // namespace ondrel
