// The records of the two caches of transcoding profiles (string values and
// descriptors): the key and the options handed to zrnlsTPCreate.
#pragma once

#include <cstdint>

namespace hx3 {

struct ProfileKey {
    uint32_t source;
    uint32_t target;
};
static_assert(sizeof(ProfileKey) == 8);

struct ProfileOptions {
    uint32_t kind;  // 4
    uint8_t rest[60];
};
static_assert(sizeof(ProfileOptions) == 64);

inline constexpr uint32_t kProfileKind = 4;

}  // namespace hx3
