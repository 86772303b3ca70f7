// Internal-error keys: "0x" and 16 upper-case hexadecimal digits, one per
// failure site.
#pragma once

namespace hx3::keys {

inline constexpr char16_t kNoReporterContext[] = u"0xD5B8BA3029EE47D6";
inline constexpr char16_t kNoReporterLink[] = u"0x5561021E1DF74F1F";

}  // namespace hx3::keys
