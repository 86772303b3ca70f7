// Helpers of the number, decimal, date and time conversion tests: a running
// program with the host's decimal service, values of each kind in any
// encoding, decimals and their text, the bits of doubles, and a spy that
// records the text the decimal service is asked to read.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "compare_edit_support.h"
#include "decimal/decimal_service.h"
#include "hx3/decimal.h"
#include "strings/convert_values.h"

namespace strtest {

inline constexpr int32_t kEncodings[] = {kUtf8, kUtf16, kLatin1, kEucJp};

inline uint64_t bitsOf(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
inline double doubleOf(uint64_t bits) {
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

class NumbersTest : public CompareEditTest {
protected:
    void SetUp() override {
        CompareEditTest::SetUp();
        service = zrhost::createDecimalService();
        program->globalBlock()->decimal = service;
    }

    void TearDown() override {
        program->globalBlock()->decimal = nullptr;
        zrRelease(service);
        EXPECT_EQ(zrhost::liveDecimalServices(), 0);
        CompareEditTest::TearDown();
    }

    // Turns on the global block's ANSIMODE (the descriptors' missing rule).
    void ansiMode() { program->globalBlock()->options[0] |= ZRHX_OPT0_ANSIMODE; }

    // A decimal from text by the service itself.
    zrhxDecimal dec(std::u16string_view text) {
        zrhxDecimal d;
        service->vt->resetStatus(service->defaultStatus);
        service->vt->fromWide(service->user, &d, text.data(), static_cast<int32_t>(text.size()), -1, -1,
                              service->defaultStatus);
        EXPECT_EQ(service->defaultStatus->status & ZRDECNM_ERRORS, 0u);
        return d;
    }

    // The text of a decimal with its own scale.
    std::u16string decText(const zrhxDecimal& d) {
        char16_t buffer[200];
        int32_t n = zrhxDecToWide(program->globalBlock(), nullptr, 0, -1, &d, 0, buffer, 200, 0);
        return std::u16string(buffer, static_cast<size_t>(n));
    }

    // From now on the service's reader of UTF-16 text records what it is given.
    void spyOnDecimalReads() {
        spyVt = *service->vt;
        spyVt.fromWide = [](void* user, zrhxDecimal* r, const char16_t* t, int32_t n, int32_t p, int32_t s,
                            zrdecnmStatus* st) {
            auto* self = static_cast<NumbersTest*>(user);
            self->decimalReads.emplace_back(t, static_cast<size_t>(n));
            self->service->vt->fromWide(self->service->user, r, t, n, p, s, st);
        };
        spy = *service;
        spy.vt = &spyVt;
        spy.user = this;
        program->globalBlock()->decimal = &spy;
    }

    zrdecnm* service = nullptr;
    zrdecnm spy{};
    zrdecnmVt spyVt{};
    std::vector<std::u16string> decimalReads;
};

}  // namespace strtest
