// A running program with the national-language services, the program
// instance's profile cache of descriptors, a pool for varying descriptors and
// makers of descriptors; ICU's own conversions to compare results with.
#pragma once

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eaa/eaa_host.h"
#include "hx3/descriptor.h"
#include "kernel/kernel.h"
#include "nls/nls_host.h"
#include "program/program.h"
#include "strings/kernel_global.h"
#include "zr/eaa.h"

namespace desctest {

// ICU's own conversions, substituting as ICU does.
inline std::string icuEncode(const char* name, std::u16string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &error);
    // Four bytes for each UTF-16 unit and a few more. A result that did not fit would set an error
    // and fail the check below.
    std::string out(4 * text.size() + 8, '\0');
    int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                static_cast<int32_t>(text.size()), &error);
    ucnv_close(c);
    EXPECT_TRUE(U_SUCCESS(error)) << name << ": " << u_errorName(error);
    // Cuts the zero bytes behind the converted text, so that results compare by their real length.
    out.resize(static_cast<size_t>(n));
    return out;
}

inline std::u16string icuDecode(const char* name, std::string_view bytes) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &error);
    std::u16string out(2 * bytes.size() + 2, u'\0');
    int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &error);
    ucnv_close(c);
    EXPECT_TRUE(U_SUCCESS(error)) << name << ": " << u_errorName(error);
    out.resize(static_cast<size_t>(n));
    return out;
}

inline std::u16string textOf(const ZRHXC_STRING& d) {
    // Null (-1) and empty (0) both give an empty string, and the buffer pointer is not read then.
    // A test that must tell the two apart has to look at curlen itself.
    return d.curlen <= 0 ? std::u16string() : std::u16string(d.s, static_cast<size_t>(d.curlen));
}
inline std::string bytesOf(const ZRHXC_CHARSTRING& d) {
    return d.curlen <= 0 ? std::string() : std::string(reinterpret_cast<const char*>(d.s), static_cast<size_t>(d.curlen));
}

class DescriptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The kernel table is set before the program, cache and pool are made and is taken away
        // last in TearDown, so all of them live and die while it is in place.
        hx3::setKernel(kernel.table());
        nlsHost.install(kernel);
        program = std::make_unique<zrhost::Program>(kernel);
        zrhx()->hashFactory = eaa.hashFactory();
        zrhx()->iteratorFactory = eaa.iteratorFactory();
        uint8_t parameters[56] = {};
        cache = eaa.hashFactory()->vt->create(eaa.hashFactory(), parameters, nullptr, "descriptor profiles");
        ASSERT_NE(cache, nullptr);
        program->instance()->descriptorProfiles = cache;
        pool = kernel.createPool("descriptors");
    }

    void TearDown() override {
        // Faults that a test left armed are switched off first, so that they cannot disturb the
        // clean-up below.
        kernel.failAllocation(0);
        nlsHost.clearFaults();
        eaa.clearFaults();
        // Only varying descriptors have a pool; the buffers of fixed ones belong to the deques
        // below. A varying one that lost its buffer in a failed growth has a null s and is
        // skipped.
        for (auto& d : nationals)
            if (d.pool && d.s) zrPoolFree(d.pool, d.s);
        for (auto& d : characters)
            if (d.pool && d.s) zrPoolFree(d.pool, d.s);
        // Checked after the descriptors gave back their buffers and before the pool goes, so a
        // block still live here was lost by the code under test.
        EXPECT_EQ(kernel.liveBlocks(pool), 0u);
        zrRelease(pool);
        // Must come before the program is destroyed, because it clears a field of the program's
        // instance.
        releaseCache();
        program.reset();
        EXPECT_EQ(nlsHost.liveObjects(), 0);
        EXPECT_EQ(eaa.liveHashes(), 0);
        EXPECT_EQ(eaa.liveIterators(), 0);
        hx3::setKernel(nullptr);
    }

    // The program instance owns its cache; the profiles in it go with it.
    void releaseCache() {
        // A second call does nothing, so a test may release the cache itself before TearDown does.
        if (!cache) return;
        zreaiParameters parameters{0, cache};
        zreaiIterator* it = eaa.iteratorFactory()->vt->create(eaa.iteratorFactory(), &parameters, nullptr, "walk");
        for (void* v = it->vt->first(it); v; v = it->vt->next(it))
            if (auto* tp = *static_cast<zrnlsTP**>(v)) zrRelease(tp);
        // The iterator goes before the hash it walks.
        zrRelease(it);
        zrRelease(cache);
        cache = nullptr;
        program->instance()->descriptorProfiles = nullptr;
    }

    zrhxGlobalBlock* zrhx() { return program->globalBlock(); }
    zrhxGcb* gcb() { return program->root(); }
    std::vector<uint32_t> codes() { return program->log().codes(); }
    size_t cachedPairs() { return zrhost::EaaHost::sizeOf(cache); }

    // A fixed descriptor owns a test buffer of maxlen units (filled with a
    // marker); a varying one grows from the pool, starting with `alloclen`.
    ZRHXC_STRING& national(int64_t maxlen, bool varying, int64_t alloclen = 0) {
        ZRHXC_STRING d{};
        d.maxlen = maxlen;
        d.outcei = 25;
        d.zrhx = zrhx();
        d.gcb = gcb();
        if (varying) {
            d.pool = pool;
            d.alloclen = alloclen;
            // The pool counts bytes and alloclen counts units, hence the factor 2. With an
            // alloclen of 0 the pointer stays null and the first assignment has to allocate.
            if (alloclen > 0) d.s = static_cast<char16_t*>(zrPoolAlloc(pool, 2 * alloclen, 0));
            // A varying descriptor starts as null, a fixed one as empty with its buffer full of
            // markers.
            d.curlen = -1;
        } else {
            // The unit beyond maxlen is there to catch writes past the capacity.
            wideBuffers.emplace_back(static_cast<size_t>(maxlen) + 1, u'#');
            d.s = wideBuffers.back().data();
            d.alloclen = maxlen;
            d.curlen = 0;
        }
        nationals.push_back(d);
        return nationals.back();
    }

    ZRHXC_CHARSTRING& character(uint32_t cei, int64_t maxlen, bool varying, int64_t alloclen = 0) {
        ZRHXC_CHARSTRING d{};
        d.maxlen = maxlen;
        d.cei = cei;
        d.zrhx = zrhx();
        d.gcb = gcb();
        if (varying) {
            d.pool = pool;
            d.alloclen = alloclen;
            if (alloclen > 0) d.s = static_cast<uint8_t*>(zrPoolAlloc(pool, alloclen, 0));
            d.curlen = -1;
        } else {
            byteBuffers.emplace_back(static_cast<size_t>(maxlen) + 1, '#');
            d.s = byteBuffers.back().data();
            d.alloclen = maxlen;
            d.curlen = 0;
        }
        characters.push_back(d);
        return characters.back();
    }

    // Source descriptors over test-owned text.
    ZRHXC_STRING& nationalOf(std::u16string_view text) {
        ZRHXC_STRING& d = national(static_cast<int64_t>(text.size()), false);
        // The text is copied, so the caller's view may end with the statement. The marker buffer
        // made by national() stays in the deque unused, and maxlen and alloclen equal the text's
        // length.
        wideBuffers.emplace_back(text.begin(), text.end());
        d.s = wideBuffers.back().data();
        d.curlen = static_cast<int64_t>(text.size());
        return d;
    }
    ZRHXC_CHARSTRING& characterOf(uint32_t cei, std::string_view bytes) {
        ZRHXC_CHARSTRING& d = character(cei, static_cast<int64_t>(bytes.size()), false);
        byteBuffers.emplace_back(bytes.begin(), bytes.end());
        // For empty text the vector may return a null pointer, so an empty character source may
        // have no buffer.
        d.s = byteBuffers.back().data();
        d.curlen = static_cast<int64_t>(bytes.size());
        return d;
    }

    // Declared first and so destroyed last, after the program that was constructed on it.
    zrhost::Kernel kernel;
    zrhost::NlsHost nlsHost;
    zrhost::EaaHost eaa;
    std::unique_ptr<zrhost::Program> program;
    zreaaHash* cache = nullptr;
    zrPool* pool = nullptr;
    // Deques, because adding at the end does not move the elements already there. The makers
    // return references and keep pointers into the buffers, and a vector would leave both dangling
    // when it grew.
    std::deque<ZRHXC_STRING> nationals;
    std::deque<ZRHXC_CHARSTRING> characters;
    std::deque<std::u16string> wideBuffers;
    std::deque<std::vector<uint8_t>> byteBuffers;
};

}  // namespace desctest
