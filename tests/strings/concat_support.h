// What the join and repeat tests share: values made from UTF-16 text in any
// encoding and kind, a host that passes text unchanged between two chosen
// encodings, and a fixture that checks slot 0 of every target it is shown.
#pragma once

#include <string>

#include "assign_support.h"
#include "string_fixture.h"
#include "strings/concat.h"

namespace strtest {

// Makes zrnlsNeedTP answer 0 for one ordered pair of encodings.
struct PassUnchanged {
    static inline const zrNlsVt* original = nullptr;
    static inline zrNlsVt vt{};
    static inline int32_t from = -1;
    static inline int32_t to = -1;

    static uint32_t needTP(zrNls* nls, int32_t source, int32_t target, uint32_t reserved) {
        if (source == from && target == to) return 0;
        return original->needTP(nls, source, target, reserved);
    }
    static void install(zrNls* nls, int32_t source, int32_t target) {
        original = nls->vt;
        vt = *original;
        vt.needTP = needTP;
        nls->vt = &vt;
        from = source;
        to = target;
    }
    static void remove(zrNls* nls) {
        if (original) nls->vt = original;
        original = nullptr;
    }
};

// A value in a test: its encoding, declared bytes, kind and text (none: null).
struct Val {
    int32_t cei;
    int64_t maxlen;
    uint32_t flags;
    const char16_t* text;  // null: a null value
};

inline Val vc(int32_t cei, int64_t maxlen, const char16_t* text) {
    return {cei, maxlen, HX3STR_VARYING, text};
}
inline Val vnull(int32_t cei = kLatin1, int64_t maxlen = 8) {
    return {cei, maxlen, HX3STR_VARYING, nullptr};
}

class ConcatTest : public StringTest {
protected:
    void TearDown() override {
        if (ctx()) PassUnchanged::remove(ctx()->nls);
        StringTest::TearDown();
    }

    // A value assigned from UTF-16 text, so that a CHAR value is padded.
    _HX3String* value(const Val& v) {
        _HX3String* s = make(v.cei, v.maxlen, v.flags);
        if (v.text) {
            const std::u16string_view text(v.text);
            EXPECT_EQ(s->ops->assignWide(text.data(), static_cast<int64_t>(text.size()), s), 0u);
        }
        EXPECT_TRUE(codes().empty());
        return s;
    }

    // A target holding some old text, which every call must replace.
    _HX3String* target(int32_t cei, int64_t maxlen, uint32_t flags) {
        _HX3String* s = make(cei, maxlen, flags);
        const std::string old = encode(cei, u"old");
        EXPECT_EQ(s->ops->assignBytes(old.data(), static_cast<int64_t>(old.size()), cei, s), 0u);
        return s;
    }

    using StringTest::value;

    // The expected bytes: text in the encoding, or "<null>".
    static std::string bytes(int32_t cei, const char16_t* text) {
        return text ? encode(cei, text) : "<null>";
    }
};

}  // namespace strtest
