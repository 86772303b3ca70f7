// The associative array (zreaaHash): 8-byte values under keys of any bytes,
// safe to search and extend from several threads. A stored value keeps its
// address for the life of the array. Adding a key that is present keeps the
// first value and answers ZREAA_S_DUPLICATE_KEY.
//
// Searches take no lock: the keys sit in an open-addressed table of
// pointers to entries that never move and never change once published.
// Additions are serialised by a mutex; a table that grows is replaced by a
// larger one, and the old one stays until the array is released, so a
// search that began on it finishes safely (it may miss only a key whose
// addition has not returned yet).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eaa/eaa_state.h"
#include "zr/eaa.h"

namespace zrhost {

inline constexpr uint32_t ZREAA_S_DUPLICATE_KEY = 0x803FE850;
inline constexpr uint32_t ZREAA_S_BAD_ARGUMENT = 0x803FC003;
inline constexpr size_t kHashParameterBytes = 56;

struct Hash {
    Hash(const zreaaHashVt* vt, EaaState* state, std::string name);
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    zreaaHash base;  // first: the object's address is the record's
    EaaState* state;
    std::string name;
    std::array<uint8_t, kHashParameterBytes> parameters{};

    static Hash* of(zreaaHash* hash) { return reinterpret_cast<Hash*>(hash); }

    // The stored value of the key, or null; takes no lock.
    uint64_t* find(const void* key, uint32_t keyLength) const;
    // find for a key of eight bytes, the usual one: one word, compared as one.
    inline uint64_t* findWord(const void* key) const;
    // False when the key is present (its first value stays).
    bool add(const void* key, uint32_t keyLength, uint64_t value);
    // The addresses of the stored values, at this moment.
    std::vector<void*> slots() const;
    size_t size() const;

    // The parts below are the array's own (kept public so that the record
    // stays first in a plain layout).
    struct Entry {
        uint64_t value;
        uint64_t hash;
        std::string key;
        uint64_t word = 0;  // the key's first eight bytes, zero-filled
    };
    struct Table {
        explicit Table(size_t capacity);
        size_t mask;
        std::unique_ptr<std::atomic<Entry*>[]> buckets;
    };

    const Table* current() const { return current_.load(std::memory_order_acquire); }
    static uint64_t hashOf(const void* key, uint32_t keyLength);
    static bool holds(const Entry& entry, uint64_t hash, const void* key, uint32_t keyLength);
    // The entry of the key in the table, or null.
    static Entry* search(const Table& table, uint64_t hash, const void* key, uint32_t keyLength);
    [[gnu::noinline]] static uint64_t* findAnyLength(const Table& table, const void* key, uint32_t keyLength);
    // Puts an entry into the first free bucket of its run (under the mutex).
    static void place(Table& table, Entry* entry);
    void grow();

    mutable std::mutex mutex_;                      // additions and growth
    std::vector<std::unique_ptr<Entry>> entries_;   // in the order they were added
    std::vector<std::unique_ptr<Table>> tables_;    // the last is the current one
    std::atomic<Table*> current_{nullptr};
};

// Words of the key are mixed one at a time; the usual keys (two 4-byte
// encoding numbers) take one round.
namespace hashing {

inline constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;

inline uint64_t mixWord(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

inline uint64_t finish(uint64_t h) {
    return h ^ (h >> 32);
}

}  // namespace hashing

inline uint64_t* Hash::findWord(const void* key) const {
    const Table& table = *current();
    uint64_t word;
    std::memcpy(&word, key, sizeof word);
    const uint64_t hash = hashing::finish(hashing::mixWord(hashing::kSeed ^ 8, word));
    for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
        Entry* entry = table.buckets[i].load(std::memory_order_acquire);
        if (!entry) return nullptr;
        if (entry->hash == hash && entry->word == word && entry->key.size() == 8) return &entry->value;
    }
}

// The extension that makes arrays.
struct HashFactory {
    zreaaFactory base;
    EaaState* state;
};
void initHashFactory(HashFactory& factory, EaaState& state);

}  // namespace zrhost
