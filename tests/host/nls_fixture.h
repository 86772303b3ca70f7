// A kernel with the national-language services installed, string managers
// and profiles made through the zrNls object as the runtime makes them and
// released at the end, and ICU's own converters to check results against.
#pragma once

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/kernel.h"
#include "nls/encodings.h"
#include "nls/nls_host.h"
#include "zr/nls.h"

namespace nlstest {

// ICU's own answer: the text in encoding `name`, substituting as ICU does.
inline std::string icuEncode(const char* name, std::u16string_view text) {
    // ICU calls do nothing once the error holds a failure, so the single check after closing
    // covers both opening the converter and converting.
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &error);
    // The macro gives the worst case for this converter's widest character, and the extra byte
    // leaves room for a terminator. The string is cut to the n bytes really written at the end.
    std::string out(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(c)) + 1, '\0');
    int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                static_cast<int32_t>(text.size()), &error);
    ucnv_close(c);
    EXPECT_TRUE(U_SUCCESS(error)) << name << ": " << u_errorName(error);
    out.resize(static_cast<size_t>(n));
    return out;
}

inline std::u16string icuDecode(const char* name, std::string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &error);
    // Two units for each byte and two more: 3 bytes get 8 units, and empty input still gets 2,
    // enough for the terminator.
    std::u16string out(2 * text.size() + 2, u'\0');
    int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), text.data(),
                              static_cast<int32_t>(text.size()), &error);
    ucnv_close(c);
    EXPECT_TRUE(U_SUCCESS(error)) << name << ": " << u_errorName(error);
    out.resize(static_cast<size_t>(n));
    return out;
}

// Base of the service tests. sm() and tp() record each object they make, and TearDown releases
// each record once, so a test must not release them itself. The live object check then catches
// whatever a test made directly and forgot. A derived SetUp has to call this one before it uses
// nls.
class NlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service object is read from the kernel's table, so the host has to be installed
        // first.
        host.install(kernel);
        nls = kernel.table()->nls;
        ASSERT_EQ(nls, host.nls());
    }

    void TearDown() override {
        // A test may end with a fault still armed; it is dropped before the objects are released.
        host.clearFaults();
        for (zrnlsSM* sm : managers) zrRelease(sm);
        for (zrnlsTP* tp : profiles) zrRelease(tp);
        EXPECT_EQ(host.liveObjects(), 0);
    }

    // Any status but 0 fails the test, so a test that wants creation to fail calls smCreate
    // directly. A null result is returned but not recorded, which keeps the release loop free of
    // null.
    zrnlsSM* sm(int32_t cei) {
        zrnlsSM* made = nullptr;
        EXPECT_EQ(nls->vt->smCreate(nls, cei, 0, &made), 0u) << "cei " << cei;
        if (made) managers.push_back(made);
        return made;
    }

    zrnlsTP* tp(int32_t source, int32_t target) {
        uint8_t options[64] = {4};
        zrnlsTP* made = nls->vt->tpCreate(nls, source, target, options, nullptr);
        EXPECT_NE(made, nullptr) << source << " -> " << target;
        if (made) profiles.push_back(made);
        return made;
    }

    struct Result {
        uint32_t status;
        std::string text;
        uint32_t outcome;
    };

    // Transcodes with a request record (outcome in the record) or without.
    Result transcode(zrnlsTP* profile, std::string_view source, int64_t capacity, bool withRequest = true) {
        // Eight guard bytes follow the capacity, and the first of them is checked after the call.
        // This holds for a capacity of 0 as well, as there is still a byte to look at.
        std::string out(static_cast<size_t>(capacity) + 8, '\x7E');
        // Starts negative, so a service that never sets the count fails the check below; the
        // resize then treats it as 0 rather than as a huge size.
        int64_t written = -1;
        zrnlsTranscodeRequest request{};
        uint32_t status = profile->vt->transcode(profile, source.data(), static_cast<int64_t>(source.size()),
                                                 out.data(), capacity, &written,
                                                 withRequest ? &request : nullptr);
        EXPECT_GE(written, 0);
        EXPECT_LE(written, capacity);
        EXPECT_EQ(out[static_cast<size_t>(capacity)], '\x7E') << "wrote past the capacity";
        out.resize(static_cast<size_t>(written < 0 ? 0 : written));
        // Without a request record the outcome is the 0 it was initialised with and says nothing
        // about the call.
        return {status, out, request.outcome};
    }

    int64_t estimate(int32_t source, std::string_view text, int32_t target) {
        int64_t needed = 0;
        EXPECT_EQ(nls->vt->byteEstimate(nls, source, text.data(), static_cast<int64_t>(text.size()), target, &needed), 0u);
        return needed;
    }

    zrhost::Kernel kernel;  // before the host: the host goes first
    zrhost::NlsHost host;
    zrNls* nls = nullptr;
    std::vector<zrnlsSM*> managers;
    std::vector<zrnlsTP*> profiles;
};

}  // namespace nlstest
