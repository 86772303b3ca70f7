// The associative array finds what was added, keeps the first value of a
// key, iterates every value once, and answers injected statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "eaa/eaa_host.h"
#include "eaa/hash.h"
#include "support/at_once.h"

namespace eaatest {
namespace {

struct Key {
    uint32_t source, target;
};

class EaaHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        uint8_t parameters[56] = {};
        uint32_t words[][2] = {{0x0C, 8}, {0x10, 8}, {0x14, 4}, {0x18, 2}, {0x1C, 8}, {0x20, 0xFFFFFFFF}};
        for (auto& w : words) std::memcpy(parameters + w[0], &w[1], 4);
        zreaaFactory* factory = host.hashFactory();
        hash = factory->vt->create(factory, parameters, nullptr, "HX3String Pipeline Hash");
        ASSERT_NE(hash, nullptr);
    }

    void TearDown() override {
        host.clearFaults();
        if (hash) zrRelease(hash);
        EXPECT_EQ(host.liveHashes(), 0);
        EXPECT_EQ(host.liveIterators(), 0);
    }

    uint32_t add(Key key, uint64_t value) { return hash->vt->add(hash, &value, &key, sizeof key); }

    // The value stored under the key, or nothing.
    const uint64_t* find(Key key, uint32_t* status = nullptr) {
        void* slot = reinterpret_cast<void*>(1);
        uint32_t s = hash->vt->find(hash, &key, sizeof key, &slot);
        if (status)
            *status = s;
        else
            EXPECT_EQ(s, 0u);
        return static_cast<const uint64_t*>(slot);
    }

    zreaiIterator* iterator() {
        zreaiParameters parameters{0, hash};
        zreaiFactory* factory = host.iteratorFactory();
        return factory->vt->create(factory, &parameters, nullptr, "HX3STRING PipelineHash ZREAI");
    }

    zrhost::EaaHost host;
    zreaaHash* hash = nullptr;
};

TEST_F(EaaHashTest, AnAbsentKeyIsStatusZeroAndNoSlot) {
    EXPECT_EQ(find({20, 29}), nullptr);
    ASSERT_EQ(add({20, 29}, 0x1234), 0u);
    EXPECT_EQ(find({29, 20}), nullptr) << "the key's bytes decide, in order";
}

TEST_F(EaaHashTest, FindsEveryValueThatWasAdded) {
    std::map<std::pair<uint32_t, uint32_t>, uint64_t> added;
    for (uint32_t s = 0; s < 40; ++s)
        for (uint32_t t = 0; t < 40; t += 3) {
            uint64_t value = (uint64_t{s} << 32 | t) * 0x9E3779B97F4A7C15ull;
            ASSERT_EQ(add({s, t}, value), 0u);
            added[{s, t}] = value;
        }
    EXPECT_EQ(zrhost::EaaHost::sizeOf(hash), added.size());
    for (auto& [key, value] : added) {
        const uint64_t* slot = find({key.first, key.second});
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(*slot, value);
    }
}

TEST_F(EaaHashTest, SlotsKeepTheirAddressWhileTheArrayGrows) {
    ASSERT_EQ(add({1, 2}, 77), 0u);
    const uint64_t* first = find({1, 2});
    for (uint32_t i = 0; i < 5000; ++i) ASSERT_EQ(add({100 + i, i}, i), 0u);
    EXPECT_EQ(find({1, 2}), first);
    EXPECT_EQ(*first, 77u);
}

TEST_F(EaaHashTest, AddingAPresentKeyKeepsTheFirstValue) {
    ASSERT_EQ(add({20, 25}, 1), 0u);
    EXPECT_EQ(add({20, 25}, 2), zrhost::ZREAA_S_DUPLICATE_KEY);
    EXPECT_EQ(*find({20, 25}), 1u);
}

TEST_F(EaaHashTest, KeysOfOtherLengthsAreOtherKeys) {
    uint64_t value = 5;
    ASSERT_EQ(hash->vt->add(hash, &value, "ab", 2), 0u);
    void* slot = nullptr;
    EXPECT_EQ(hash->vt->find(hash, "abc", 3, &slot), 0u);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(hash->vt->find(hash, "ab", 2, &slot), 0u);
    EXPECT_NE(slot, nullptr);
    EXPECT_EQ(hash->vt->find(hash, nullptr, 2, &slot), zrhost::ZREAA_S_BAD_ARGUMENT);
    EXPECT_EQ(hash->vt->find(hash, "ab", 2, nullptr), zrhost::ZREAA_S_BAD_ARGUMENT);
    EXPECT_EQ(hash->vt->add(hash, nullptr, "ab", 2), zrhost::ZREAA_S_BAD_ARGUMENT);
}

// Eight-byte keys are searched as one word: keys of seven and nine bytes
// that share those bytes, and shorter keys that read the same with zeros
// after them, are other keys.
TEST_F(EaaHashTest, KeysOfEightBytesAreNotTheirNeighboursOfOtherLengths) {
    const char bytes[] = "abcdefghi";
    const char shortKey[8] = {'a', 'b', 0, 0, 0, 0, 0, 0};
    struct Stored {
        const void* key;
        uint32_t length;
        uint64_t value;
    };
    const Stored stored[] = {{bytes, 7, 7}, {bytes, 9, 9}, {shortKey, 2, 2}, {shortKey, 8, 80}, {bytes, 8, 8}};
    for (const Stored& s : stored) {
        void* slot = nullptr;
        EXPECT_EQ(hash->vt->find(hash, s.key, s.length, &slot), 0u);
        EXPECT_EQ(slot, nullptr) << "before the key of " << s.length << " bytes is added";
        ASSERT_EQ(hash->vt->add(hash, &s.value, s.key, s.length), 0u) << s.length;
    }
    for (const Stored& s : stored) {
        void* slot = nullptr;
        ASSERT_EQ(hash->vt->find(hash, s.key, s.length, &slot), 0u);
        ASSERT_NE(slot, nullptr) << s.length;
        EXPECT_EQ(*static_cast<uint64_t*>(slot), s.value) << s.length;
    }
    const char other[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'j'};
    void* slot = reinterpret_cast<void*>(1);
    EXPECT_EQ(hash->vt->find(hash, other, 8, &slot), 0u);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(EaaHashTest, TheIteratorVisitsEveryValueOnce) {
    std::set<uint64_t> values;
    for (uint32_t i = 0; i < 300; ++i) {
        ASSERT_EQ(add({i, i + 1}, 1000 + i), 0u);
        values.insert(1000 + i);
    }
    zreaiIterator* it = iterator();
    ASSERT_NE(it, nullptr);
    std::multiset<uint64_t> seen;
    for (void* v = it->vt->first(it); v; v = it->vt->next(it)) {
        seen.insert(*static_cast<uint64_t*>(v));
        EXPECT_EQ(v, find({static_cast<uint32_t>(*static_cast<uint64_t*>(v) - 1000),
                           static_cast<uint32_t>(*static_cast<uint64_t*>(v) - 999)}))
            << "the iterator hands out the stored value's own address";
    }
    EXPECT_EQ(seen, std::multiset<uint64_t>(values.begin(), values.end()));
    EXPECT_EQ(it->vt->next(it), nullptr);
    // first() starts over.
    size_t again = 0;
    for (void* v = it->vt->first(it); v; v = it->vt->next(it)) ++again;
    EXPECT_EQ(again, values.size());
    EXPECT_EQ(host.liveIterators(), 1);
    zrRelease(it);
}

TEST_F(EaaHashTest, AnEmptyArrayIteratesNothing) {
    zreaiIterator* it = iterator();
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->vt->first(it), nullptr);
    EXPECT_EQ(it->vt->next(it), nullptr);
    zrRelease(it);
}

TEST_F(EaaHashTest, CreationRecordsNameAndParameters) {
    EXPECT_EQ(zrhost::EaaHost::nameOf(hash), "HX3String Pipeline Hash");
    uint32_t locking = 0;
    std::memcpy(&locking, zrhost::EaaHost::parametersOf(hash).data() + 0x14, 4);
    EXPECT_EQ(locking, 4u);
    EXPECT_EQ(host.liveHashes(), 1);
    zreaiFactory* factory = host.iteratorFactory();
    EXPECT_EQ(factory->vt->create(factory, nullptr, nullptr, "none"), nullptr);
    zreaiParameters noHash{0, nullptr};
    EXPECT_EQ(factory->vt->create(factory, &noHash, nullptr, "none"), nullptr);
}

TEST_F(EaaHashTest, InjectedStatusesAndFailedCreations) {
    host.failAt("zreaaFind", 1, 0x803FC002);
    void* slot = reinterpret_cast<void*>(1);
    Key key{20, 29};
    EXPECT_EQ(hash->vt->find(hash, &key, sizeof key, &slot), 0x803FC002u);
    EXPECT_EQ(slot, nullptr);
    host.failAt("zreaaAdd", 2, 0x803FC002);
    EXPECT_EQ(add({1, 1}, 1), 0u);
    EXPECT_EQ(add({2, 2}, 2), 0x803FC002u);
    EXPECT_EQ(find({2, 2}), nullptr) << "a refused add stores nothing";
    EXPECT_EQ(add({2, 2}, 2), 0u);
    EXPECT_EQ(host.calls("zreaaAdd"), 3u);

    host.failAt("zreaaCreate", 1, 0x803FC002);
    zreaaFactory* hashes = host.hashFactory();
    EXPECT_EQ(hashes->vt->create(hashes, nullptr, nullptr, "refused"), nullptr);
    host.failAt("zreaiCreate", 1, 0x803FC002);
    EXPECT_EQ(iterator(), nullptr);
    EXPECT_EQ(host.liveHashes(), 1);
    EXPECT_EQ(host.liveIterators(), 0);
}

TEST_F(EaaHashTest, ThreadsAddingTheSameKeysAgreeOnOneValueEach) {
    constexpr uint32_t kKeys = 200;
    std::vector<std::thread> threads;
    std::vector<int> wins(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (uint32_t k = 0; k < kKeys; ++k)
                if (add({k, 7}, static_cast<uint64_t>(t)) == 0) ++wins[static_cast<size_t>(t)];
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wins[0] + wins[1] + wins[2] + wins[3], static_cast<int>(kKeys));
    EXPECT_EQ(zrhost::EaaHost::sizeOf(hash), kKeys);
}

// Searches take no lock, so they run while other threads add keys and the
// array grows under them: a key is found from the moment its addition
// returns, with its value and at one address for good, and a key never
// added is never found.
TEST_F(EaaHashTest, ThreadsFindWhileOthersAddAndTheArrayGrows) {
    constexpr uint32_t kThreads = 8;
    constexpr uint32_t kKeys = 3000;
    auto valueOf = [](uint32_t s, uint32_t t) { return (uint64_t{s} << 32 | t) * 0x9E3779B97F4A7C15ull + 1; };
    std::vector<std::vector<const uint64_t*>> seen(kThreads, std::vector<const uint64_t*>(kKeys));
    std::vector<int> faults(kThreads, 0);
    zrtest::onThreadsAtOnce(kThreads, [&](int thread) {
        const auto t = static_cast<uint32_t>(thread);
        int& bad = faults[t];
        for (uint32_t k = 0; k < kKeys; ++k) {
            if (add({t, k}, valueOf(t, k)) != 0) ++bad;
            const uint64_t* mine = find({t, k});
            if (!mine || *mine != valueOf(t, k)) ++bad;
            seen[t][k] = mine;
            // Keys of the others, added or not yet; and one never added.
            uint32_t other = (t + 1 + k) % kThreads;
            uint32_t key = (k * 7919u) % kKeys;
            if (const uint64_t* slot = find({other, key}); slot && *slot != valueOf(other, key)) ++bad;
            if (find({t, kKeys + k})) ++bad;
        }
    });
    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
    EXPECT_EQ(zrhost::EaaHost::sizeOf(hash), size_t{kThreads} * kKeys);
    for (uint32_t t = 0; t < kThreads; ++t)
        for (uint32_t k = 0; k < kKeys; ++k) ASSERT_EQ(find({t, k}), seen[t][k]) << t << "," << k;
    EXPECT_EQ(host.calls("zreaaAdd"), uint64_t{kThreads} * kKeys);
    EXPECT_EQ(host.calls("zreaaFind"), uint64_t{kThreads} * kKeys * 4);
}

// Keys of every length from 1 to 16 bytes over one run of bytes (so the
// longer ones share their first eight), beside eight-byte keys that read
// as the shorter ones with zeros after them, added by threads while they
// search for each other's: each key is its own, found with its value from
// its addition on, and never before under another length.
TEST_F(EaaHashTest, ThreadsAddAndFindKeysOfEveryLengthSharingTheirFirstBytes) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 32;
    // Round r, thread t: one byte for both (so even the keys of one byte
    // are distinct), then seven bytes that are not zero, then a tail with
    // zeros in it.
    auto bytesOf = [](int round, int thread) {
        std::array<uint8_t, 16> b{};
        b[0] = static_cast<uint8_t>(round * kThreads + thread);
        const uint8_t tail[15] = {1, 3, 2, 5, 9, 4, 0xFF, 0, 0, 0, 7, 0, 0, 1, 0};
        std::memcpy(b.data() + 1, tail, sizeof tail);
        return b;
    };
    // Lengths 1..16, then eight-byte look-alikes of lengths 1..7 (index 16..22).
    auto valueOf = [](int round, int thread, int which) {
        return (static_cast<uint64_t>(round) << 16 | static_cast<uint64_t>(thread) << 8 | static_cast<uint64_t>(which)) + 1;
    };
    std::vector<int> faults(kThreads, 0);
    zrtest::onThreadsAtOnce(kThreads, [&](int t) {
        int& bad = faults[static_cast<size_t>(t)];
        for (int r = 0; r < kRounds; ++r) {
            std::array<uint8_t, 16> b = bytesOf(r, t);
            for (int which = 0; which < 23; ++which) {
                std::array<uint8_t, 16> key = b;
                uint32_t length = static_cast<uint32_t>(which + 1);
                if (which >= 16) {
                    length = 8;
                    std::fill(key.begin() + (which - 15), key.end(), uint8_t{0});
                }
                void* slot = nullptr;
                if (hash->vt->find(hash, key.data(), length, &slot) != 0 || slot) ++bad;
                const uint64_t value = valueOf(r, t, which);
                if (hash->vt->add(hash, &value, key.data(), length) != 0) ++bad;
                if (hash->vt->find(hash, key.data(), length, &slot) != 0 || !slot ||
                    *static_cast<uint64_t*>(slot) != value)
                    ++bad;
            }
            // What another thread added of its own round, if it got there.
            const int other = (t + 1) % kThreads;
            std::array<uint8_t, 16> theirs = bytesOf(r, other);
            for (uint32_t length = 1; length <= 16; ++length) {
                void* slot = nullptr;
                if (hash->vt->find(hash, theirs.data(), length, &slot) != 0) ++bad;
                if (slot && *static_cast<uint64_t*>(slot) != valueOf(r, other, static_cast<int>(length) - 1)) ++bad;
            }
        }
    });
    EXPECT_EQ(faults, std::vector<int>(kThreads, 0));
    for (int t = 0; t < kThreads; ++t)
        for (int r = 0; r < kRounds; ++r) {
            std::array<uint8_t, 16> b = bytesOf(r, t);
            for (uint32_t length = 1; length <= 16; ++length) {
                void* slot = nullptr;
                ASSERT_EQ(hash->vt->find(hash, b.data(), length, &slot), 0u);
                ASSERT_NE(slot, nullptr) << t << "," << r << "," << length;
                EXPECT_EQ(*static_cast<uint64_t*>(slot), valueOf(r, t, static_cast<int>(length) - 1));
            }
        }
}

}  // namespace
}  // namespace eaatest
