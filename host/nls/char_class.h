// The class bits of UTF-16 units: one bit per Unicode general category, the
// same bits the runtime's class masks are made of.
#pragma once

#include <cstdint>

namespace zrhost {

namespace charclass {
inline constexpr uint32_t Lu = 1u << 0, Ll = 1u << 1, Lt = 1u << 2;
inline constexpr uint32_t Mn = 1u << 3, Mc = 1u << 4, Me = 1u << 5;
inline constexpr uint32_t Nd = 1u << 6, Nl = 1u << 7, No = 1u << 8;
inline constexpr uint32_t Zs = 1u << 9, Zl = 1u << 10, Zp = 1u << 11;
inline constexpr uint32_t Cc = 1u << 12, Cf = 1u << 13, Cs = 1u << 14, Co = 1u << 15, Cn = 1u << 16;
inline constexpr uint32_t Lm = 1u << 17, Lo = 1u << 18;
inline constexpr uint32_t Pc = 1u << 19, Pd = 1u << 20, Ps = 1u << 21, Pe = 1u << 22;
inline constexpr uint32_t Pi = 1u << 23, Pf = 1u << 24, Po = 1u << 25;
inline constexpr uint32_t Sm = 1u << 26, Sc = 1u << 27, Sk = 1u << 28, So = 1u << 29;
}  // namespace charclass

// The class bit of a unit's general category (ICU's character database).
uint32_t classBitOf(char16_t unit);

}  // namespace zrhost
