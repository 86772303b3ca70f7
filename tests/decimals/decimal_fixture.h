// A running program whose global block has the host's decimal service, with
// makers of decimals from text, the text of a decimal, and a spy service that
// records what the runtime hands to the service and can force status bits.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../descriptors/values_fixture.h"
#include "decimal/decimal_service.h"
#include "hx3/decimal.h"
#include "zr/decimal.h"

namespace dectest {

// Wraps the host's service: each conversion records its precision, scale
// and capacity, and may OR forced bits into the status after it ran.
struct Spy {
    zrdecnm base;
    zrdecnm* real;
    zrdecnmVt vt;
    int32_t scale = 0;
    int32_t precision = 0;
    int32_t capacity = -1;
    int conversions = 0;
    uint32_t forced = 0;
    zrdecnmStatus* lastStatus = nullptr;
};
Spy* spyOf(void* user);

class DecimalTest : public desctest::ValuesTest {
protected:
    void SetUp() override {
        ValuesTest::SetUp();
        service = zrhost::createDecimalService();
        zrhx()->decimal = service;
    }

    void TearDown() override {
        zrhx()->decimal = nullptr;
        zrRelease(service);
        EXPECT_EQ(zrhost::liveDecimalServices(), 0);
        ValuesTest::TearDown();
    }

    // Puts the spy between the runtime and the service.
    Spy& spy() {
        spy_.real = service;
        spy_.vt = *service->vt;
        spy_.vt.toWide = [](void* user, const zrhxDecimal* v, char16_t* b, int32_t c, int32_t p, int32_t s,
                            uint32_t f, zrdecnmStatus* st) {
            Spy* spy = spyOf(user);
            spy->precision = p, spy->scale = s, spy->capacity = c, spy->lastStatus = st, ++spy->conversions;
            int32_t n = spy->real->vt->toWide(spy->real->user, v, b, c, p, s, f, st);
            st->status |= spy->forced;
            return n;
        };
        spy_.vt.fromWide = [](void* user, zrhxDecimal* r, const char16_t* t, int32_t n, int32_t p, int32_t s,
                              zrdecnmStatus* st) {
            Spy* spy = spyOf(user);
            spy->precision = p, spy->scale = s, spy->capacity = n, spy->lastStatus = st, ++spy->conversions;
            spy->real->vt->fromWide(spy->real->user, r, t, n, p, s, st);
            st->status |= spy->forced;
        };
        spy_.vt.fromChars = [](void* user, zrhxDecimal* r, const uint8_t* t, int32_t n, int32_t p, int32_t s,
                               zrdecnmStatus* st) {
            Spy* spy = spyOf(user);
            spy->precision = p, spy->scale = s, spy->capacity = n, spy->lastStatus = st, ++spy->conversions;
            spy->real->vt->fromChars(spy->real->user, r, t, n, p, s, st);
            st->status |= spy->forced;
        };
        spy_.base = *service;
        spy_.base.vt = &spy_.vt;
        spy_.base.user = &spy_;
        zrhx()->decimal = &spy_.base;
        return spy_;
    }

    // A decimal from text by the service itself, under its default context.
    zrhxDecimal dec(std::u16string_view text) {
        zrhxDecimal d;
        service->vt->resetStatus(service->defaultStatus);
        service->vt->fromWide(service->user, &d, text.data(), static_cast<int32_t>(text.size()), -1, -1,
                              service->defaultStatus);
        EXPECT_EQ(service->defaultStatus->status & ZRDECNM_ERRORS, 0u) << std::string(text.begin(), text.end());
        return d;
    }

    // The text of a decimal by the runtime, with its own scale.
    std::u16string text(const zrhxDecimal& d) {
        char16_t buffer[200];
        int32_t n = zrhxDecToWide(zrhx(), nullptr, 0, -1, &d, 0, buffer, 200, 0);
        return std::u16string(buffer, static_cast<size_t>(n));
    }

    // A decimal whose bytes are all `fill`: shows what was left alone.
    static zrhxDecimal sentinel(uint8_t fill = 0x5A) {
        zrhxDecimal d;
        std::memset(&d, fill, sizeof d);
        return d;
    }
    static bool same(const zrhxDecimal& a, const zrhxDecimal& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    zrdecnmStatus* instanceStatus() {
        return reinterpret_cast<zrdecnmStatus*>(program->instance()->decimalStatus);
    }
    std::vector<zrhost::Message> messages() { return program->log().messages(); }

    zrdecnm* service = nullptr;
    Spy spy_{};
};

inline Spy* spyOf(void* user) { return static_cast<Spy*>(user); }

}  // namespace dectest
