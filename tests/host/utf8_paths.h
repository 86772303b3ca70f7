// The UTF-8 text paths, for tests run once on each of them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "regex/utf8_text.h"

namespace zrtest {

inline std::string utf8PathName(const testing::TestParamInfo<zrhost::utf8::Path>& info) {
    static const char* const names[] = {"Portable", "Sse2", "Avx2", "Avx512"};
    return names[static_cast<int>(info.param)];
}

inline auto allUtf8Paths() {
    using zrhost::utf8::Path;
    return testing::Values(Path::Portable, Path::Sse2, Path::Avx2, Path::Avx512);
}

}  // namespace zrtest
