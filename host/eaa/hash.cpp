/*
 * Implements the array behind C-style function tables. A find or add through kHashVt asks the
 * fault plan first, then checks its arguments, and only then reaches Hash. An addition hashes the
 * key, takes the mutex, looks for a duplicate, grows the table if needed, stores the entry in
 * entries_ and last publishes its pointer in a bucket. A search hashes the key the same way and
 * walks the buckets of the current table.
 */
#include "eaa/hash.h"

#include <cstring>
#include <utility>

namespace zrhost {
namespace {

uint32_t hashRelease(void* object) {
    auto* hash = static_cast<Hash*>(object);
    --hash->state->liveHashes;
    delete hash;
    return 0;
}

uint32_t hashFind(zreaaHash* object, const void* key, uint32_t keyLength, void** slot) {
    Hash* hash = Hash::of(object);
    // An injected status wins over the argument check and clears the slot; a bad argument leaves
    // the slot untouched. A missing key is no error: the answer is 0 with a null slot.
    if (auto injected = hash->state->faults.enter("zreaaFind")) {
        if (slot) *slot = nullptr;
        return *injected;
    }
    if (!slot || (keyLength && !key)) return ZREAA_S_BAD_ARGUMENT;
    *slot = keyLength == 8 ? hash->findWord(key) : Hash::findAnyLength(*hash->current(), key, keyLength);
    return 0;
}

uint32_t hashAdd(zreaaHash* object, const void* value, const void* key, uint32_t keyLength) {
    Hash* hash = Hash::of(object);
    if (auto injected = hash->state->faults.enter("zreaaAdd")) return *injected;
    if (!value || (keyLength && !key)) return ZREAA_S_BAD_ARGUMENT;
    uint64_t stored;
    // Copies eight bytes, so value needs no alignment and may change after the call.
    std::memcpy(&stored, value, sizeof stored);
    return hash->add(key, keyLength, stored) ? 0 : ZREAA_S_DUPLICATE_KEY;
}

constexpr zreaaHashVt kHashVt = {{hashRelease}, hashFind, hashAdd};

uint32_t factoryRelease(void*) {
    return 0;  // the host owns its factories
}

zreaaHash* factoryCreate(zreaaFactory* object, const void* parameters, void*, const char* name) {
    auto* factory = reinterpret_cast<HashFactory*>(object);
    if (factory->state->faults.enter("zreaaCreate")) return nullptr;
    auto* hash = new Hash(&kHashVt, factory->state, name ? name : "");
    if (parameters) std::memcpy(hash->parameters.data(), parameters, kHashParameterBytes);
    ++factory->state->liveHashes;
    return &hash->base;
}

constexpr zreaaFactoryVt kFactoryVt = {{factoryRelease}, factoryCreate};

// Must be a power of two, since mask is capacity - 1 and grow only doubles it.
constexpr size_t kFirstCapacity = 16;

}  // namespace

Hash::Table::Table(size_t capacity) : mask(capacity - 1), buckets(new std::atomic<Entry*>[capacity]) {
    for (size_t i = 0; i < capacity; ++i) buckets[i].store(nullptr, std::memory_order_relaxed);
}

Hash::Hash(const zreaaHashVt* vt, EaaState* owner, std::string arrayName)
    : base{vt}, state(owner), name(std::move(arrayName)) {
    tables_.push_back(std::make_unique<Table>(kFirstCapacity));
    current_.store(tables_.back().get(), std::memory_order_release);
}

namespace {

using hashing::finish;
using hashing::kSeed;
using hashing::mixWord;

}  // namespace

inline uint64_t Hash::hashOf(const void* key, uint32_t keyLength) {
    const auto* p = static_cast<const uint8_t*>(key);
    // The length goes into the seed, so keys that differ only in trailing zero bytes, which the
    // zero-filled tail below makes alike, still start from different values. A 12-byte key takes
    // one mixWord round and one tail round of 4 bytes. For 8 bytes the result must equal the hash
    // in findWord, or entries stored by add would not be found there.
    uint64_t h = kSeed ^ keyLength;
    uint32_t left = keyLength;
    for (; left >= 8; left -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        h = mixWord(h, word);
    }
    if (left) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        h = (h ^ word) * 0x94D049BB133111EBull;
        h ^= h >> 29;
    }
    return finish(h);
}

inline bool Hash::holds(const Entry& entry, uint64_t hash, const void* key, uint32_t keyLength) {
    if (entry.hash != hash || entry.key.size() != keyLength) return false;
    // An empty key may come as a null pointer, which memcmp must not get.
    return keyLength == 0 || std::memcmp(entry.key.data(), key, keyLength) == 0;
}

inline Hash::Entry* Hash::search(const Table& table, uint64_t hash, const void* key, uint32_t keyLength) {
    for (size_t i = hash & table.mask;; i = (i + 1) & table.mask) {
        Entry* entry = table.buckets[i].load(std::memory_order_acquire);
        // An empty bucket proves the key absent, because entries are never taken out of a table.
        if (!entry) return nullptr;
        if (holds(*entry, hash, key, keyLength)) return entry;
    }
}

void Hash::place(Table& table, Entry* entry) {
    size_t i = entry->hash & table.mask;
    while (table.buckets[i].load(std::memory_order_relaxed)) i = (i + 1) & table.mask;
    // Release pairs with the acquire in the searches, so a thread that sees the pointer also sees
    // the entry's finished fields.
    table.buckets[i].store(entry, std::memory_order_release);
}

// A table twice the size with every entry, published whole; the old one
// stays for searches still on it.
void Hash::grow() {
    // With 16 buckets the ninth entry leads here: 2 * 9 exceeds 16, and the new table has 32.
    const Table& old = *tables_.back();
    auto larger = std::make_unique<Table>(2 * (old.mask + 1));
    for (const auto& entry : entries_) place(*larger, entry.get());
    tables_.push_back(std::move(larger));
    current_.store(tables_.back().get(), std::memory_order_release);
}

uint64_t* Hash::findAnyLength(const Table& table, const void* key, uint32_t keyLength) {
    Entry* entry = search(table, hashOf(key, keyLength), key, keyLength);
    return entry ? &entry->value : nullptr;
}

uint64_t* Hash::find(const void* key, uint32_t keyLength) const {
    if (keyLength == 8) return findWord(key);
    return findAnyLength(*current(), key, keyLength);
}

bool Hash::add(const void* key, uint32_t keyLength, uint64_t value) {
    const uint64_t hash = hashOf(key, keyLength);
    std::lock_guard lock(mutex_);
    // Done under the mutex, so two threads adding the same key cannot both find it absent.
    if (search(*tables_.back(), hash, key, keyLength)) return false;
    // At most half the buckets are taken, so every run ends.
    if (2 * (entries_.size() + 1) > tables_.back()->mask + 1) grow();
    std::string bytes(static_cast<const char*>(key), keyLength);
    uint64_t word = 0;
    std::memcpy(&word, bytes.data(), keyLength < sizeof word ? keyLength : sizeof word);
    entries_.push_back(std::make_unique<Entry>(Entry{value, hash, std::move(bytes), word}));
    place(*tables_.back(), entries_.back().get());
    return true;
}

std::vector<void*> Hash::slots() const {
    std::lock_guard lock(mutex_);
    std::vector<void*> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_) out.push_back(&entry->value);
    return out;
}

size_t Hash::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void initHashFactory(HashFactory& factory, EaaState& state) {
    factory.base.vt = &kFactoryVt;
    factory.state = &state;
}

}  // namespace zrhost
