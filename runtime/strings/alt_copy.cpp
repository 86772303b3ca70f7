// The copy in the common encoding (20) that a string keeps of its value.
#include "strings/assign.h"
#include "strings/string_ops_internal.h"

namespace {

// The transcoding error of the runtime: a status that no status check
// takes for success.
constexpr uint32_t kCopyCut = 0x817FF382;

}  // namespace

extern "C" uint32_t HX3StrMakeAltCopy(_HX3String* str) {
    str->flags &= ~(HX3STR_CHARCNT | HX3STR_ALTVALID);
    const int64_t length = hx3::readLength(str);
    if (length <= 0) {
        str->charCount = 0;
        str->altLength = 0;
        str->flags |= HX3STR_CHARCNT | HX3STR_ALTVALID;
        return 0;
    }
    int64_t estimate = 0;
    uint32_t status = str->ops->byteEstimate(str, HX3_CEI_COMMON, &estimate);
    if (status) return status;
    // The copy always takes what the value needs: a shorter copy would stand
    // for the whole value.
    if (str->altAlloc < estimate) {
        void* block = zrPoolRealloc(str->pool, str->altData, static_cast<uint64_t>(estimate), hx3::kReserveOption);
        if (!block) {
            if (str->altData) zrPoolFree(str->pool, str->altData);
            str->altData = nullptr;
            str->altAlloc = 0;
            hx3::report(str->ctx->gcb, hx3::kStatusNoMemory);
            return hx3::raise(str->ctx->gcb, hx3::kStatusNoMemory);
        }
        str->altData = static_cast<uint8_t*>(block);
        str->altAlloc = estimate;
    }
    zrnlsTP* profile = nullptr;
    status = HX3StringContextGetTP(str->ctx, str->cei, HX3_CEI_COMMON, &profile);
    if (status) return status;
    zrnlsTranscodeRequest request{};
    int64_t written = 0;
    status = profile->vt->transcode(profile, str->s, length, str->altData, str->altAlloc, &written, &request);
    // A cut copy is no copy of the value: the operation that wanted it
    // fails as a transcoding error, reported as the policy says.
    if (status == hx3::kCutStatus || (status == 0 && (request.outcome & ZRNLS_OUTCOME_CUT))) {
        uint32_t result = HX3StrCheckStatus(str->ctx, ZRNLS_S_SUBSTITUTED, "zrnlsTranscodeByTP");
        return result ? result : kCopyCut;
    }
    status = hx3::judgeTranscoding(str->ctx, status, request);
    if (status) return status;
    str->altLength = written;
    str->flags |= HX3STR_ALTVALID;
    return 0;
}
