// Read-out of a string value: as bytes in any encoding, as UTF-16 units and
// into a host string object. Nothing here changes the value.
#include "primitives/mem.h"
#include "strings/assign.h"
#include "strings/string_ops_internal.h"

namespace {

// Both bits have to be set before the alternate copy may be read, so the test compares with the
// whole mask and not with zero.
constexpr uint32_t kOwnAltCopy = HX3STR_OWNPOOL | HX3STR_ALTVALID;
constexpr int64_t kHostByteLimit = 0x7FFFFFFE;  // even, within the host's signed 32 bits

// Does not check the room: callers compare n with the capacity first. zrMemCopy takes the source
// before the destination, the reverse of memcpy.
uint32_t copied(const void* p, int64_t n, void* buffer, int64_t* written) {
    if (n > 0) zrMemCopy(p, buffer, n);
    *written = n;
    return 0;
}

}  // namespace

namespace hx3 {

// Converts through a profile when needTP asks for one, else lets the target encoding's manager
// move the bytes. On failure *written stays 0, even if the service had counted some output.
uint32_t readOut(HX3StringContext* context, const void* p, int64_t n, int32_t from, int32_t to, void* buffer,
                 int64_t capacity, int64_t* written) {
    *written = 0;
    // The unsigned comparison also catches negative indexes (-1 becomes 0xFFFFFFFF) and keeps
    // entries[to] below within its bounds.
    if (static_cast<uint32_t>(to) >= static_cast<uint32_t>(HX3_CEI_COUNT))
        return HX3StringContextGetSMH(context, to);  // reports the index
    zrNls* nls = context->nls;
    int64_t out = 0;
    if (nls->vt->needTP(nls, from, to, 0) != 0) {
        zrnlsTP* profile = nullptr;
        uint32_t status = HX3StringContextGetTP(context, from, to, &profile);
        if (status) return status;
        zrnlsTranscodeRequest request{};
        status = profile->vt->transcode(profile, p, n, buffer, capacity, &out, &request);
        // The verdict needs both the status and the request record that the transcoder filled; a
        // result of 0 accepts the output counted in out.
        status = judgeTranscoding(context, status, request);
        if (status) return status;
    } else {
        // The manager is read from the entry only after this call has succeeded.
        uint32_t status = HX3StringContextGetSMH(context, to);
        if (status) return status;
        zrnlsSM* sm = context->entries[to].sm;
        status = sm->vt->move(sm, p, n, buffer, capacity, &out, 0);
        if (status) {
            status = HX3StrCheckStatus(context, status, "zrnlsMove");
            if (status) return status;
        }
    }
    *written = out;
    return 0;
}

}  // namespace hx3

extern "C" uint32_t HX3StrToBytes(_HX3String* str, void* buffer, int64_t capacity, uint32_t cei, int64_t* written) {
    *written = 0;
    // A null value succeeds with 0 bytes, just as an empty one does, so the caller has to tell
    // them apart by other means.
    if (str->curlen < 0) return 0;
    if (capacity < 0) capacity = 0;
    const int32_t target = static_cast<int32_t>(cei);
    const bool adaptive = (str->flags & HX3STR_ADAPTIVE) != 0;
    // A string with its own pool keeps its text in the common encoding as an alternate copy, so
    // repeated reads convert only once. Adaptive strings take the general path below.
    if (!adaptive && target == HX3_CEI_COMMON && target != str->cei && (str->flags & HX3STR_OWNPOOL)) {
        if ((str->flags & kOwnAltCopy) != kOwnAltCopy) {
            uint32_t status = HX3StrMakeAltCopy(str);
            if (status) return status;
        }
        if (str->altLength <= 0) return 0;
        if (str->altLength <= capacity) return copied(str->altData, str->altLength, buffer, written);
        return hx3::readOut(str->ctx, str->altData, str->altLength, HX3_CEI_COMMON, target, buffer, capacity,
                            written);
    }
    const int64_t length = hx3::readLength(str);
    if (length == 0) return 0;
    // A plain copy needs both the same encoding and enough room; a longer value goes through
    // readOut, which is given the capacity.
    if (target == str->cei && length <= capacity) return copied(str->s, length, buffer, written);
    return hx3::readOut(str->ctx, str->s, length, str->cei, target, buffer, capacity, written);
}

// Capacity and *written count UTF-16 units, not bytes, and no terminator is added.
extern "C" uint32_t HX3StrToWide(_HX3String* str, char16_t* buffer, uint64_t capacity, uint64_t* written) {
    *written = 0;
    const int64_t length = hx3::readLength(str);
    if (length <= 0) return 0;
    if (str->cei == HX3_CEI_UTF16) {
        // A value of 7 bytes gives 3 units, and units beyond the capacity are dropped while the
        // call still returns 0.
        uint64_t units = static_cast<uint64_t>(length) / 2;
        uint64_t n = units < capacity ? units : capacity;
        if (n) zrMemCopy(str->s, buffer, static_cast<int64_t>(2 * n));
        *written = n;
        return 0;
    }
    // Compares before doubling, so 2 * capacity cannot overflow: a capacity of 0x40000000 units is
    // cut to 0x7FFFFFFE bytes.
    int64_t bytes = capacity > static_cast<uint64_t>(kHostByteLimit / 2) ? kHostByteLimit
                                                                         : static_cast<int64_t>(2 * capacity);
    int64_t out = 0;
    uint32_t status = hx3::readOut(str->ctx, str->s, length, str->cei, HX3_CEI_UTF16, buffer, bytes, &out);
    if (status) return status;
    *written = static_cast<uint64_t>(out) / 2;
    return 0;
}

extern "C" uint32_t HX3StrToHostStr(_HX3String* str, zrStringObject* target) {
    const int64_t length = hx3::readLength(str);
    if (length <= 0) {
        target->length = 0;
        return 0;
    }
    // The length is passed in units for UTF-16 and in bytes for other encodings.
    if (str->cei == HX3_CEI_UTF16)
        return zrstringSet(target, str->s, length / 2, HX3_CEI_UTF16);
    return zrstringSet(target, str->s, length, str->cei);
}
