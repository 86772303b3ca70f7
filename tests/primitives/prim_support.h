// Shared helpers of the primitive tests: seeded random data, the counts that
// matter around the vector block sizes, and guarded buffers.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace primtest {

// Counts around 0 and around the 16- and 32-byte blocks, negative ones first.
inline const std::vector<int64_t>& counts() {
    static const std::vector<int64_t> c = {-9, -1, 0, 1, 2, 3, 7, 8, 9, 15, 16, 17,
                                           31, 32, 33, 47, 63, 64, 65, 96, 97, 130, 257};
    return c;
}

inline constexpr int64_t kMaxCount = 257;
inline constexpr int64_t kMaxOffset = 33;   // start offsets 0 .. kMaxOffset-1
inline constexpr int64_t kGuard = 40;       // untouched bytes on each side

inline std::mt19937& rng() {
    static std::mt19937 engine(0x5eed1234u);
    return engine;
}

inline uint8_t randomByte(int alphabet = 256) {
    return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, alphabet - 1)(rng()));
}

inline int64_t randomIndex(int64_t n) {
    return std::uniform_int_distribution<int64_t>(0, n - 1)(rng());
}

// A byte area with a fixed pattern around the part under test, 64-byte aligned
// at its base so that offsets give every alignment.
class GuardedBytes {
public:
    static constexpr int64_t kSpan = 2 * kGuard + kMaxOffset + kMaxCount;

    GuardedBytes() : storage_(static_cast<size_t>(kSpan + 64)) {
        auto addr = reinterpret_cast<uintptr_t>(storage_.data());
        base_ = storage_.data() + ((64 - addr % 64) % 64);
        for (int64_t i = 0; i < kSpan; ++i) base_[i] = static_cast<uint8_t>(0xA5 ^ i);
    }
    // The byte at position 0 of the area under test for this offset.
    uint8_t* at(int64_t offset) { return base_ + kGuard + offset; }
    uint8_t* base() { return base_; }
    // The whole area, guards included.
    std::vector<uint8_t> snapshot() const { return {base_, base_ + kSpan}; }
    void restore(const std::vector<uint8_t>& bytes) { std::memcpy(base_, bytes.data(), kSpan); }
    // True when no guard byte outside [at(offset), at(offset) + bytes) changed.
    bool onlyChanged(int64_t offset, int64_t bytes) const {
        const int64_t lo = kGuard + offset;
        const int64_t hi = lo + (bytes > 0 ? bytes : 0);
        for (int64_t i = 0; i < kSpan; ++i)
            if ((i < lo || i >= hi) && base_[i] != static_cast<uint8_t>(0xA5 ^ i)) return false;
        return true;
    }

private:
    std::vector<uint8_t> storage_;
    uint8_t* base_;
};

}  // namespace primtest
