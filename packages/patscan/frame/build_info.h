// Values of the version-control record that the build sets.
#pragma once

#ifndef ZR_BUILD_TIME
#define ZR_BUILD_TIME 0
#endif
#ifndef ZR_BUILD_DATE
// A date set by the build must also have exactly 28 characters, or the assertion on kBuildDate
// stops compilation.
#define ZR_BUILD_DATE "Thu Jan 01 00:00:00 1970 UTC"
#endif

namespace pkg {

inline constexpr char kReleaseId[] = "ZRPAT-R1.0.0-00001";                       // 18
inline constexpr char kBuildPath[] = "/build/zrpatterns/release/x64/";         // 30
// The key takes 26 characters and blanks fill the rest up to 65. A value put in has to replace
// blanks, not lengthen the text.
inline constexpr char kHotfix[] = "QEL_VERSION_HOTFIX_NUMBER=                                       ";  // 65
inline constexpr char kImageDescription[] = "VERCON_IMAGE_DESCRIPTION=                                        ";  // 65
inline constexpr char kPlatform[] = "LXA64";                                   // 5
inline constexpr char kBuildDate[] = ZR_BUILD_DATE;                            // 28
inline constexpr char kEmpty[] = "";

// The subtracted 1 is the terminating zero, which sizeof counts.
static_assert(sizeof(kReleaseId) - 1 == 18);
static_assert(sizeof(kBuildPath) - 1 == 30);
static_assert(sizeof(kHotfix) - 1 == 65);
static_assert(sizeof(kImageDescription) - 1 == 65);
static_assert(sizeof(kPlatform) - 1 == 5);
static_assert(sizeof(kBuildDate) - 1 == 28);

}  // namespace pkg
