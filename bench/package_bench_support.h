// What the package benchmarks share: subjects of a given size with the match
// at the end, and a direct PCRE2 baseline with JIT and reused match data.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace zrbench {

// Filler of ASCII words with "needle42" at the very end: the engine has to
// look at every byte.
inline std::string subjectOfSize(size_t bytes) {
    static const std::string tail = "needle42";
    std::string filler = "lorem ipsum dolor sit amet consectetur adipiscing elit ";
    std::string out;
    while (out.size() + tail.size() < bytes) out += filler;
    out.resize(bytes - tail.size());
    return out + tail;
}

class DirectPcre2 {
public:
    DirectPcre2(const char* pattern, uint32_t options) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options, &error,
                              &offset, nullptr);
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~DirectPcre2() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    int match(const std::string& subject) {
        return pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data_,
                           nullptr);
    }
    int substitute(const std::string& subject, const char* replacement, std::string& out) {
        PCRE2_SIZE length = out.size();
        return pcre2_substitute(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                                PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_MATCHED, data_, nullptr,
                                reinterpret_cast<PCRE2_SPTR>(replacement), PCRE2_ZERO_TERMINATED,
                                reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

}  // namespace zrbench
