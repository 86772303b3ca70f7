// Helpers of the comparison, LIKE and editing tests: values of each kind
// (null, empty, text) in any encoding, and what their bytes read as.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "assign_support.h"
#include "nls/conversion.h"
#include "string_fixture.h"
#include "strings/assign.h"
#include "strings/compare_edit.h"

namespace strtest {

inline constexpr uint32_t kVarchar = HX3STR_VARYING;
inline constexpr uint32_t kChar = 0;  // fixed non-ANSI: stands for a blank-filled value
inline constexpr uint32_t kAnsiChar = HX3STR_ANSI;
inline constexpr int32_t kAscii = 28;
inline constexpr int32_t kShiftJis = 120;

class CompareEditTest : public StringTest {
protected:
    // A value of the kind: "<null>" for null, else the text in the encoding.
    _HX3String* val(int32_t cei, uint32_t flags, const std::u16string& text, int64_t maxlen = 32) {
        _HX3String* s = make(cei, maxlen, flags & ~HX3STR_ANSI, 0);
        s->flags |= flags & HX3STR_ANSI;  // the context's mode, as its entries would carry it
        if (text == u"<null>") {
            s->curlen = -1;
        } else {
            put(s, zrhost::encode(cei, text));
        }
        return s;
    }
    // A null value whose buffer is there, as a CHAR value set null directly.
    _HX3String* null(int32_t cei, uint32_t flags) { return val(cei, flags, u"<null>"); }

    std::u16string text(const _HX3String* s) {
        if (s->curlen < 0) return u"<null>";
        return zrhost::decode(s->cei, s->s, static_cast<size_t>(s->curlen));
    }

    uint64_t transcodings() { return nls.calls("zrnlsTranscodeByTP"); }

    using Reported = std::pair<uint32_t, std::vector<zrhost::MessageArg>>;
    std::vector<Reported> reported() {
        std::vector<Reported> out;
        for (const auto& m : messages()) out.emplace_back(m.code, m.args);
        return out;
    }
    static std::u16string wide(const char* name) { return std::u16string(name, name + std::strlen(name)); }
    static Reported failed(const char* service, uint32_t status) { return {0x817FF410, {t(wide(service)), i(sx(status))}}; }
    static Reported notAvailable(const char* service) { return {0x817FF419, {t(wide(service))}}; }
    static Reported plain(uint32_t code) { return {code, {}}; }
};

}  // namespace strtest
