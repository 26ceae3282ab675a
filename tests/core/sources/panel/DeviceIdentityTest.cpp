#include "core/sources/panel/DeviceIdentity.h"

#include "core/sources/panel/DeviceSeed.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <regex>
#include <sys/stat.h>

namespace ondrel::test {
namespace {

class MemoryStore final : public DeviceSeed::Store {
public:
    explicit MemoryStore(std::optional<std::string> seed = std::nullopt)
        : seed(std::move(seed)) {}
    std::optional<std::string> read() override { return seed; }
    void write(const std::string& text) override {
        ++writes;
        seed = text;
    }
    std::optional<std::string> seed;
    int writes = 0;
};

unsigned mode(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 0777;
}

std::string digestHex(const std::string& text) {
    unsigned char d[32];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_sha256(), nullptr);
    char out[65];
    for (int i = 0; i < 32; ++i)
        std::snprintf(out + 2 * i, 3, "%02X", d[i]);
    return std::string(out, 64);
}

TEST(DeviceSeed, NewSeedIsRndAnd32LowerHexDigitsAndDiffersEachTime) {
    const std::string a = DeviceSeed::newRandom();
    const std::string b = DeviceSeed::newRandom();
    EXPECT_TRUE(std::regex_match(a, std::regex("rnd:[0-9a-f]{32}"))) << a;
    EXPECT_NE(a, b);
}

TEST(DeviceSeed, SaltIsThirteenAscii) {
    EXPECT_EQ(DeviceSeed::salt.size(), 13u);
    EXPECT_EQ(DeviceSeed::macPrefix, "0A");
}

TEST(DeviceSeed, ResolveKeepsTheStoredTextExactlyOrMakesANewOne) {
    struct Case {
        std::optional<std::string> stored;
        bool keeps;
    };
    const Case cases[] = {
        {"rnd:00112233445566778899aabbccddeeff\n", true}, // the line break is part of the seed
        {"anything at all", true},
        {"\n", true}, // only spaces and tabs count as blank
        {"  \t ", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        MemoryStore store(c.stored);
        const std::string seed = DeviceSeed::resolve(store, [] { return std::string("rnd:new"); });
        if (c.keeps) {
            EXPECT_EQ(seed, *c.stored);
            EXPECT_EQ(store.writes, 0);
        } else {
            EXPECT_EQ(seed, "rnd:new");
            EXPECT_EQ(store.writes, 1);
            EXPECT_EQ(store.seed, "rnd:new");
        }
    }
}

TEST(DeviceSeed, ARandomSourceFailureIsAnErrorAndNothingIsStored) {
    MemoryStore store;
    EXPECT_THROW(DeviceSeed::resolve(
                     store, []() -> std::string { throw DeviceSeedError("Secure random source failed"); }),
                 DeviceSeedError);
    EXPECT_EQ(store.writes, 0);
    EXPECT_FALSE(store.seed);
}

TEST(DeviceSeed, IdentityIsTheDigestOfSeedAndSalt) {
    const std::string seed = "rnd:00112233445566778899aabbccddeeff";
    const std::string hex = digestHex(seed + "|" + std::string(DeviceSeed::salt));
    const DeviceIdentity id = DeviceSeed::identity(seed, "12");
    EXPECT_EQ(id.mac, "12:" + hex.substr(0, 2) + ":" + hex.substr(2, 2) + ":" + hex.substr(4, 2) + ":" +
                          hex.substr(6, 2) + ":" + hex.substr(8, 2));
    const unsigned number = std::stoul(hex.substr(10, 4), nullptr, 16);
    EXPECT_EQ(id.key, std::to_string(number % 9000 + 1000));
    EXPECT_EQ(DeviceSeed::identity(seed, "12"), id);
    EXPECT_NE(DeviceSeed::identity(seed + "\n", "12"), id);
    EXPECT_EQ(DeviceSeed::identity(seed, "0A").mac.substr(2), id.mac.substr(2));
}

TEST(DeviceSeed, KeysStayInRangeAndIdsHaveFiveGroups) {
    for (int i = 0; i < 2000; ++i) {
        const DeviceIdentity id = DeviceSeed::identity("rnd:" + std::to_string(i), "12");
        ASSERT_TRUE(std::regex_match(id.mac, std::regex("12(:[0-9A-F]{2}){5}"))) << id.mac;
        ASSERT_EQ(id.key.size(), 4u);
        const int key = std::stoi(id.key);
        ASSERT_GE(key, 1000);
        ASSERT_LE(key, 9999);
    }
}

TEST(DeviceIdentity, SeedFileIsMadeOnceWithMode0600AndTheIdentityStaysOnReopen) {
    TempDir dir;
    const DeviceIdentity first = DeviceIdentity::load(dir.path());
    const auto file = dir / "device-seed";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(mode(file), 0600u);
    const std::string seed = readFile(file);
    EXPECT_TRUE(std::regex_match(seed, std::regex("rnd:[0-9a-f]{32}")));
    EXPECT_EQ(first, DeviceSeed::identity(seed, "12"));

    EXPECT_EQ(DeviceIdentity::load(dir.path()), first);
    EXPECT_EQ(readFile(file), seed);
    EXPECT_FALSE(std::filesystem::exists(dir / "device-seed.tmp"));
}

TEST(DeviceIdentity, ABlankSeedFileGivesANewIdentity) {
    TempDir dir;
    const DeviceIdentity first = DeviceIdentity::load(dir.path());
    writeFile(dir / "device-seed", "   ");
    const DeviceIdentity second = DeviceIdentity::load(dir.path());
    EXPECT_NE(second, first);
    EXPECT_EQ(second, DeviceSeed::identity(readFile(dir / "device-seed"), "12"));
    EXPECT_EQ(mode(dir / "device-seed"), 0600u);
}

TEST(FileSeedStore, ReadsNothingForAMissingOrNonUtf8File) {
    TempDir dir;
    FileSeedStore store(dir / "device-seed");
    EXPECT_FALSE(store.read());
    writeFile(dir / "device-seed", std::string("rnd:\xff\xfe"));
    EXPECT_FALSE(store.read());
    writeFile(dir / "device-seed", "rnd:ü\n");
    EXPECT_EQ(store.read(), "rnd:ü\n");
}

TEST(FileSeedStore, AFailedWriteIsSilentAndTheSeedStillServesThisRun) {
    TempDir dir;
    FileSeedStore store(dir / "missing-folder" / "device-seed");
    const std::string seed = DeviceSeed::resolve(store, [] { return std::string("rnd:once"); });
    EXPECT_EQ(seed, "rnd:once");
    EXPECT_FALSE(store.read());
}

TEST(FileSeedStore, WriteTightensAWiderFileMode) {
    TempDir dir;
    writeFile(dir / "device-seed", "old");
    ::chmod((dir / "device-seed").c_str(), 0644);
    FileSeedStore(dir / "device-seed").write("rnd:new");
    EXPECT_EQ(readFile(dir / "device-seed"), "rnd:new");
    EXPECT_EQ(mode(dir / "device-seed"), 0600u);
}

} // namespace
} // namespace ondrel::test
