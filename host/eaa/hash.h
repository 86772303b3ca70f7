// The associative array (zreaaHash): 8-byte values under keys of any bytes,
// safe to search and extend from several threads. A stored value keeps its
// address for the life of the array. Adding a key that is present keeps the
// first value and answers ZREAA_S_DUPLICATE_KEY.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "eaa/eaa_state.h"
#include "zr/eaa.h"

namespace zrhost {

inline constexpr uint32_t ZREAA_S_DUPLICATE_KEY = 0x803FE850;
inline constexpr uint32_t ZREAA_S_BAD_ARGUMENT = 0x803FC003;
inline constexpr size_t kHashParameterBytes = 56;

struct Hash {
    zreaaHash base;  // first: the object's address is the record's
    EaaState* state;
    std::string name;
    std::array<uint8_t, kHashParameterBytes> parameters;
    mutable std::mutex mutex;
    std::unordered_map<std::string, uint64_t> values;

    static Hash* of(zreaaHash* hash) { return reinterpret_cast<Hash*>(hash); }
    // The addresses of the stored values, at this moment.
    std::vector<void*> slots() const;
};

// The extension that makes arrays.
struct HashFactory {
    zreaaFactory base;
    EaaState* state;
};
void initHashFactory(HashFactory& factory, EaaState& state);

}  // namespace zrhost
