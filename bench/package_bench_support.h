// What the package benchmarks share: subjects of a given size with the match
// at the end, an instance constructed from an expression, and a direct PCRE2
// baseline with the handler's own compiled code and reused match data of its
// own.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "session/package_client.h"
#include "session/session.h"

namespace zrbench {

// Constructs the instance by the package's constructor of this name, from
// the expression text in encoding `cei`.
inline void construct(zrhost::Session& session, zrhost::PackageClient& client, PatscanInstance* instance,
                      const std::u16string& constructor, int32_t cei, const std::string& text) {
    using Construct = uint32_t (*)(PatscanInstance*, _HX3String*);
    _HX3String* expression = session.newString(cei, 0x7FFFFFFF);
    session.assign(expression, text, cei);
    client.method<Construct>(constructor, {ZRRK_HX3STRING})(instance, expression);
    session.freeString(expression);
}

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
    // Matches with code compiled elsewhere, which must outlive this object.
    explicit DirectPcre2(const pcre2_code* code)
        : code_(code), data_(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    DirectPcre2(const DirectPcre2&) = delete;
    DirectPcre2& operator=(const DirectPcre2&) = delete;
    ~DirectPcre2() { pcre2_match_data_free(data_); }
    int match(const uint8_t* subject, size_t bytes) { return pcre2_match(code_, subject, bytes, 0, 0, data_, nullptr); }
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
    const pcre2_code* code_;
    pcre2_match_data* data_;
};

}  // namespace zrbench
