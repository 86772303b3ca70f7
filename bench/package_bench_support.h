// What the package benchmarks share: subjects of a given size with the match
// at the end, and a direct PCRE2 baseline with JIT and reused match data.
#pragma once

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace zrbench {

// Filler of words with "needle42" at the very end: the engine has to look at
// every byte. The plain filler is ASCII; the accented one holds Latin-1
// letters (one byte each in ISO-8859-1 and windows-1252).
inline std::string subjectOfSize(size_t bytes, bool accented = false) {
    static const std::string tail = "needle42";
    std::string filler = accented ? "caf\xE9 na\xEFve Z\xFCrich d\xE9j\xE0 vu \xFC" "ber lorem ipsum "
                                  : "lorem ipsum dolor sit amet consectetur adipiscing elit ";
    std::string out;
    while (out.size() + tail.size() < bytes) out += filler;
    out.resize(bytes - tail.size());
    return out + tail;
}

// Latin-1 bytes as UTF-8.
inline std::string latin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class DirectPcre2 {
public:
    DirectPcre2(const char* pattern, uint32_t options) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options, &error,
                              &offset, nullptr);
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        owned_ = true;
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    // Matches with code compiled elsewhere, which must outlive this object.
    explicit DirectPcre2(const pcre2_code* borrowed)
        : code_(const_cast<pcre2_code*>(borrowed)), data_(pcre2_match_data_create_from_pattern(borrowed, nullptr)) {}
    DirectPcre2(const DirectPcre2&) = delete;
    DirectPcre2& operator=(const DirectPcre2&) = delete;
    ~DirectPcre2() {
        pcre2_match_data_free(data_);
        if (owned_) pcre2_code_free(code_);
    }
    int match(const std::string& subject, size_t start = 0) {
        return match(reinterpret_cast<const uint8_t*>(subject.data()), subject.size(), start);
    }
    int match(const uint8_t* subject, size_t bytes, size_t start = 0) {
        return pcre2_match(code_, subject, bytes, start, 0, data_, nullptr);
    }
    const PCRE2_SIZE* offsets() const { return pcre2_get_ovector_pointer(data_); }
    // A global substitution that finds every match itself, of `subject`
    // after it has been copied into `work` (as a rewrite in place would need).
    int substitute(const std::string& subject, std::string& work, const char* replacement, std::string& out) {
        std::memcpy(work.data(), subject.data(), subject.size());
        PCRE2_SIZE length = out.size();
        return pcre2_substitute(code_, reinterpret_cast<PCRE2_SPTR>(work.data()), subject.size(), 0,
                                PCRE2_SUBSTITUTE_GLOBAL, data_, nullptr,
                                reinterpret_cast<PCRE2_SPTR>(replacement), PCRE2_ZERO_TERMINATED,
                                reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    }

private:
    pcre2_code* code_ = nullptr;
    bool owned_ = false;
    pcre2_match_data* data_ = nullptr;
};

// The cases of a package benchmark, one for each subject size and encoding
// (its first two arguments), made on first use and kept until clear(), so
// that the handler and the direct side share one.
template <class Case>
class CasesBySizeAndEncoding {
public:
    Case& of(const benchmark::State& state) {
        std::unique_ptr<Case>& made = cases_[{state.range(0), state.range(1)}];
        if (!made) made = std::make_unique<Case>(static_cast<size_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
        return *made;
    }
    void clear() { cases_.clear(); }

private:
    std::map<std::pair<int64_t, int64_t>, std::unique_ptr<Case>> cases_;
};

}  // namespace zrbench
