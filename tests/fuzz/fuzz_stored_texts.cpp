// The preference file as the next start of the program reads it, and the health state stored
// in it as texts: the byte budget, the speed history and its last figures, the stall episode
// and the seen list of networks. A damaged or hostile file must read as less, never fail.
#include "FuzzCheck.h"
#include "core/base/Clock.h"
#include "core/health/netpath/NetKeyPrivacy.h"
#include "core/health/netpath/SpeedKv.h"
#include "core/health/speed/ByteBudget.h"
#include "core/health/speed/SpeedRefStore.h"
#include "core/health/speed/SpeedReference.h"
#include "core/health/stall/StallEpisode.h"
#include "core/prefs/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace ondrel;
namespace fs = std::filesystem;

namespace {

class FixedClock final : public Clock {
public:
    int64_t wallMs() const override { return 1'767'225'600'000; }
    int64_t monotonicMs() const override { return 5'000'000; }
    int64_t uptimeMs() const override { return 5'000'000; }
    void sleepMs(int64_t) const override {}
};

void readTexts(Preferences& prefs, std::string_view text) {
    const FixedClock clock;
    ByteBudget budget(clock);
    budget.decode(text);
    (void)budget.used();

    SpeedReference reference(clock);
    reference.decode(text);
    const std::string encoded = reference.encode();
    SpeedReference again(clock);
    again.decode(encoded);
    FUZZ_CHECK(again.order().size() <= reference.order().size());
    for (size_t i = 0; i < reference.order().size(); ++i)
        (void)reference.stats(reference.order()[i]);

    (void)SpeedRefStore::decodeLast(std::string(text));
    (void)NetKeyPrivacy::decodeSeen(std::string(text));
    NetKeyPrivacy privacy(std::make_shared<SpeedDefaultsKv>(prefs), [](void* buffer, size_t size) {
        std::memset(buffer, 7, size);
        return true;
    });
    StallEpisode episode(clock);
    episode.decode(text, clock.wallMs(), std::string("wifi|-|1a2b3c4d"), privacy);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const fs::path file =
        fs::temp_directory_path() / ("fuzz-prefs-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    {
        FilePreferences prefs(file);
        for (const std::string& key : prefs.keys())
            if (const auto text = prefs.text(key)) readTexts(prefs, *text);
    }
    std::error_code ignored;
    fs::remove(file, ignored);
    // The whole input as one stored text too, as a hand-edited file may hold it.
    MemoryPreferences memory;
    readTexts(memory, bytes);
    return 0;
}
