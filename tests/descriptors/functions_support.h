// Makers for the tests of the descriptor string functions and list joins:
// descriptors holding a value with room to spare, null ones, a runtime
// context nested under the root, and missing doubles.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "descriptor_fixture.h"
#include "hx3/descriptor_catlist.h"
#include "hx3/descriptor_functions.h"

namespace desctest {

// The missing double of the kind "." unless told otherwise.
inline double missingDouble(uint64_t bits = 0xFFFFD10000000000ull) { return std::bit_cast<double>(bits); }

class FunctionsTest : public DescriptorTest {
protected:
    // A descriptor of maxlen units holding the text unpadded (fixed: in the
    // test's buffer; varying: grown from the pool).
    ZRHXC_STRING& nationalIn(int64_t maxlen, bool varying, std::u16string_view text) {
        ZRHXC_STRING& d = national(maxlen, varying);
        put(d, text);
        return d;
    }
    ZRHXC_CHARSTRING& characterIn(uint32_t cei, int64_t maxlen, bool varying, std::string_view bytes) {
        ZRHXC_CHARSTRING& d = character(cei, maxlen, varying);
        put(d, bytes);
        return d;
    }
    void put(ZRHXC_STRING& d, std::u16string_view text) {
        if (d.pool) {
            zrhxNStrAssignWide(text.data(), static_cast<int64_t>(text.size()), &d);
            return;
        }
        ASSERT_LE(static_cast<int64_t>(text.size()), d.maxlen);
        std::copy(text.begin(), text.end(), d.s);
        d.curlen = static_cast<int64_t>(text.size());
    }
    void put(ZRHXC_CHARSTRING& d, std::string_view bytes) {
        if (d.pool) {
            zrhxCStrAssignBytes(gcb(), zrhx(), bytes.data(), static_cast<int64_t>(bytes.size()), d.cei, &d);
            return;
        }
        ASSERT_LE(static_cast<int64_t>(bytes.size()), d.maxlen);
        std::copy(bytes.begin(), bytes.end(), d.s);
        d.curlen = static_cast<int64_t>(bytes.size());
    }

    ZRHXC_STRING& nullNational() {
        ZRHXC_STRING& d = nationalOf(u"");
        d.curlen = -1;
        return d;
    }
    ZRHXC_CHARSTRING& nullCharacter(uint32_t cei) {
        ZRHXC_CHARSTRING& d = characterOf(cei, "");
        d.curlen = -1;
        return d;
    }

    // A runtime context below the root: a fatal exit on it lands at the
    // root's recovery point.
    zrhxGcb* nested() {
        inner = *gcb();
        inner.parent = gcb();
        inner.recovery = nullptr;
        return &inner;
    }

    zrhxGcb inner{};
};

}  // namespace desctest
