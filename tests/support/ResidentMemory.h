#pragma once

// Peak resident memory of the test's own process, for tests that bound what a case takes.
namespace ondrel::test {

// AddressSanitizer's shadow memory and quarantine add to the resident set, so bounds on it
// say nothing there; such tests skip themselves when this is false.
constexpr bool residentMemoryMeasurable() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// The high-water mark of the resident set in KiB, since start or the last reset; -1 when
// unreadable.
long peakRssKib();
// Sets the high-water mark back to the current resident set; false when the system refuses.
bool resetPeakRss();

} // namespace ondrel::test

// Skips the running test where resident memory cannot be measured.
#define ONDREL_SKIP_UNLESS_RESIDENT_MEMORY_MEASURABLE()                                                      \
    do {                                                                                                     \
        if (!::ondrel::test::residentMemoryMeasurable())                                                     \
            GTEST_SKIP() << "resident memory is not measurable under AddressSanitizer";                      \
    } while (0)
