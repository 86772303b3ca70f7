// A kernel for the character functions, with or without national-language
// services. The services are a small object of the test's own whose case
// mapping and class test ask ICU directly and count their calls; its class
// test notes any call made before zrnlsudb was loaded. The zrnlsudb extension
// is a counted object of the stand-in kernel.
#pragma once

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "primitives/char_case.h"
#include "strings/kernel_global.h"
#include "zr/nls.h"

namespace charstest {

// The class bit of a unit's general category, as ICU sees it.
inline uint32_t icuClassBit(uint32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER: return ZR_CLASS_LU;
        case U_LOWERCASE_LETTER: return ZR_CLASS_LL;
        case U_TITLECASE_LETTER: return ZR_CLASS_LT;
        case U_NON_SPACING_MARK: return ZR_CLASS_MN;
        case U_COMBINING_SPACING_MARK: return ZR_CLASS_MC;
        case U_ENCLOSING_MARK: return ZR_CLASS_ME;
        case U_DECIMAL_DIGIT_NUMBER: return ZR_CLASS_ND;
        case U_LETTER_NUMBER: return ZR_CLASS_NL;
        case U_OTHER_NUMBER: return ZR_CLASS_NO;
        case U_SPACE_SEPARATOR: return ZR_CLASS_ZS;
        case U_LINE_SEPARATOR: return ZR_CLASS_ZL;
        case U_PARAGRAPH_SEPARATOR: return ZR_CLASS_ZP;
        case U_CONTROL_CHAR: return ZR_CLASS_CC;
        case U_FORMAT_CHAR: return ZR_CLASS_CF;
        case U_SURROGATE: return ZR_CLASS_CS;
        case U_PRIVATE_USE_CHAR: return ZR_CLASS_CO;
        case U_MODIFIER_LETTER: return ZR_CLASS_LM;
        case U_OTHER_LETTER: return ZR_CLASS_LO;
        case U_CONNECTOR_PUNCTUATION: return ZR_CLASS_PC;
        case U_DASH_PUNCTUATION: return ZR_CLASS_PD;
        case U_START_PUNCTUATION: return ZR_CLASS_PS;
        case U_END_PUNCTUATION: return ZR_CLASS_PE;
        case U_INITIAL_PUNCTUATION: return ZR_CLASS_PI;
        case U_FINAL_PUNCTUATION: return ZR_CLASS_PF;
        case U_OTHER_PUNCTUATION: return ZR_CLASS_PO;
        case U_MATH_SYMBOL: return ZR_CLASS_SM;
        case U_CURRENCY_SYMBOL: return ZR_CLASS_SC;
        case U_MODIFIER_SYMBOL: return ZR_CLASS_SK;
        case U_OTHER_SYMBOL: return ZR_CLASS_SO;
        default: return ZR_CLASS_CN;
    }
}

// National-language services on ICU, with call counters.
struct IcuNls {
    zrNls base{};
    std::atomic<int> upperCalls{0};
    std::atomic<int> lowerCalls{0};
    std::atomic<int> classCalls{0};
    std::atomic<int> classCallsWithoutUdb{0};

    static IcuNls& of(zrNls* nls) { return *reinterpret_cast<IcuNls*>(nls); }

    static char16_t upper(zrNls* nls, char16_t unit, uint32_t) {
        ++of(nls).upperCalls;
        return static_cast<char16_t>(u_toupper(unit));
    }
    static char16_t lower(zrNls* nls, char16_t unit, uint32_t) {
        ++of(nls).lowerCalls;
        return static_cast<char16_t>(u_tolower(unit));
    }
    static uint32_t isClass(zrNls* nls, char16_t unit, uint32_t mask) {
        ++of(nls).classCalls;
        if (__atomic_load_n(&nls->udb, __ATOMIC_ACQUIRE) == nullptr) ++of(nls).classCallsWithoutUdb;
        return (icuClassBit(unit) & mask) != 0 ? 1u : 0u;
    }
    static uint32_t release(void*) { return 0; }

    static constexpr zrNlsVt kVt = [] {
        zrNlsVt vt{};
        vt.base.release = &IcuNls::release;
        vt.charUpper = &IcuNls::upper;
        vt.charLower = &IcuNls::lower;
        vt.charIsClass = &IcuNls::isClass;
        return vt;
    }();

    IcuNls() { base.vt = &kVt; }
    int calls() const { return upperCalls + lowerCalls + classCalls; }
};
static_assert(offsetof(IcuNls, base) == 0);

// The zrnlsudb extension object: releasing it tells the kernel.
struct UdbObject {
    const zrObjectVt* vt;
    zrhost::Kernel* kernel;

    static uint32_t release(void* self) {
        auto* object = static_cast<UdbObject*>(self);
        object->kernel->noteRelease("zrnlsudb");
        delete object;
        return 0;
    }
    static constexpr zrObjectVt kVt{&UdbObject::release};
};

// The runtime's kernel for one test: services off until withServices().
class CharsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kernel.registerExtension("zrnlsudb", [](zrhost::Kernel& k, void*) -> void* {
            return new UdbObject{&UdbObject::kVt, &k};
        });
        nls.base.kernel = kernel.table();
        hx3::setKernel(kernel.table());
    }

    void TearDown() override {
        if (void* udb = nls.base.udb) zrRelease(udb);
        nls.base.udb = nullptr;
        kernel.mutableTable()->nls = nullptr;
        hx3::setKernel(nullptr);
        EXPECT_EQ(kernel.liveExtensions(), 0);
    }

    void withServices() { kernel.mutableTable()->nls = &nls.base; }
    void withoutServices() { kernel.mutableTable()->nls = nullptr; }

    zrhost::Kernel kernel;
    IcuNls nls;
};

// One unit through an in-place mapping.
inline char16_t mapped(void (*map)(char16_t*, int64_t), char16_t unit) {
    map(&unit, 1);
    return unit;
}

inline std::u16string mappedText(void (*map)(char16_t*, int64_t), std::u16string text) {
    map(text.data(), static_cast<int64_t>(text.size()));
    return text;
}

// The unit was assigned before Unicode version `major`.0 (by ICU's ages).
inline bool assignedBefore(uint32_t c, uint8_t major) {
    UVersionInfo age;
    u_charAge(static_cast<UChar32>(c), age);
    return age[0] != 0 && age[0] < major;
}

// The unit was assigned in Unicode 9.0.
inline bool assignedIn9(uint32_t c) { return assignedBefore(c, 10); }

}  // namespace charstest
