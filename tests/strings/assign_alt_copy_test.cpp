// The copy in the common encoding that a string keeps of itself, and the
// two separate caches of transcoding profiles.
#include "assign_support.h"
#include "hx3/descriptor.h"
#include "string_fixture.h"
#include "strings/assign.h"

namespace strtest {
namespace {

// Masking both flags together lets a test tell which of the two an operation set, not just that
// one of them is there.
constexpr uint32_t kCountAndCopy = HX3STR_CHARCNT | HX3STR_ALTVALID;

using AltCopy = StringTest;

TEST_F(AltCopy, EmptyValueGivesAValidEmptyCopyAndACountOfZero) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "");
    ASSERT_EQ(HX3StrMakeAltCopy(s), 0u);
    // For an empty value the count is known to be 0 without looking at any character, so both
    // flags are set at once.
    EXPECT_EQ(s->flags & kCountAndCopy, kCountAndCopy);
    EXPECT_EQ(s->charCount, 0);
    EXPECT_EQ(s->altLength, 0);
}

TEST_F(AltCopy, ValueIsCopiedInUtf8AndTheCountIsLeftToBeMade) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "\xe4\xf6");
    ASSERT_EQ(HX3StrMakeAltCopy(s), 0u);
    // The count flag must stay clear here: making the copy does not count characters, and
    // charCount is not to be relied on yet.
    EXPECT_EQ(s->flags & kCountAndCopy, HX3STR_ALTVALID);
    // Each of the two characters takes one byte in latin1 and two in UTF-8, so the copy is 4 bytes
    // long.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s->altData), static_cast<size_t>(s->altLength)), "\xc3\xa4\xc3\xb6");
}

// Ten euro signs take 10 bytes in windows-1252 and 30 in UTF-8: the copy
// grows to what the value needs even past twice the declared characters.
TEST_F(AltCopy, CopyGrowsToTheWholeValue) {
    // The value is 3 letters and 7 euro signs: 10 bytes here, but 3 + 7 * 3 = 24 in UTF-8, already
    // more than twice the declared 10.
    _HX3String* s = holding(kWindows1252, 10, HX3STR_VARYING, encode(kWindows1252, u"abc\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac"));
    _HX3String* target = make(kUtf8, 64, HX3STR_VARYING);
    // Assigning to a target in UTF-8 builds the copy inside the source as a side effect, which is
    // why the next check looks at s and not at the target.
    ASSERT_EQ(target->ops->assign(s, target), 0u);
    EXPECT_EQ(s->altAlloc, 24);
    std::u16string ten(10, u'\u20ac');
    // The new value makes the old copy stale; the next assignment rebuilds it and enlarges the
    // buffer from 24 to 30 bytes.
    ASSERT_EQ(s->ops->assignWide(ten.data(), 10, s), 0u);
    ASSERT_EQ(target->ops->assign(s, target), 0u);
    EXPECT_EQ(value(target), encode(kUtf8, ten));
    EXPECT_EQ(s->altAlloc, 30);

    char out[64];
    int64_t written = 0;
    // Reading the bytes out in UTF-8 must give the same 30 bytes as the assignment did.
    ASSERT_EQ(s->ops->toBytes(s, out, sizeof out, kUtf8, &written), 0u);
    EXPECT_EQ(std::string(out, static_cast<size_t>(written)), encode(kUtf8, ten));
}

TEST_F(AltCopy, AssignmentReusesTheCopyUntilTheValueChanges) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "\xe4z");
    _HX3String* target = make(kUtf8, 16, HX3STR_VARYING);
    ASSERT_EQ(target->ops->assign(s, target), 0u);
    // The counter is read after the copy exists, so the second assignment must leave it unchanged.
    uint64_t transcodings = nls.calls("zrnlsTranscodeByTP");
    ASSERT_EQ(target->ops->assign(s, target), 0u);
    EXPECT_EQ(nls.calls("zrnlsTranscodeByTP"), transcodings);
    EXPECT_EQ(value(target), "\xc3\xa4z");

    ASSERT_EQ(s->ops->assignBytes("y", 1, kLatin1, s), 0u);
    // Were the flag left set after a new value, the next assignment would hand the target the old
    // text.
    EXPECT_EQ(s->flags & HX3STR_ALTVALID, 0u);
    ASSERT_EQ(target->ops->assign(s, target), 0u);
    EXPECT_EQ(value(target), "y");
}

TEST_F(AltCopy, FailedReallocationOnAnotherTaskReturnsAndTheNextCopyStartsAfresh) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "ab");
    // This first copy gives the string a buffer, so that the longer value below has one to
    // outgrow.
    ASSERT_EQ(HX3StrMakeAltCopy(s), 0u);
    ASSERT_EQ(s->ops->assignBytes("\xe4\xe4\xe4", 3, kLatin1, s), 0u);
    // On another task a lack of memory comes back as a status; on the owner task the same failure
    // would end the program.
    kernel.actAsOtherTask(true);
    kernel.failAllocation(1);
    EXPECT_EQ(HX3StrMakeAltCopy(s), 0x803FC002u);
    kernel.actAsOtherTask(false);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    // The failure gives up the former buffer as well, so pointer, size and flag must be reset
    // together. A pointer left behind would be used by the next copy.
    EXPECT_EQ(s->altData, nullptr);
    EXPECT_EQ(s->altAlloc, 0);
    EXPECT_EQ(s->flags & HX3STR_ALTVALID, 0u);
    EXPECT_EQ(kernel.liveBlocks(pool), 1u);  // the value's own buffer only

    ASSERT_EQ(HX3StrMakeAltCopy(s), 0u);
    // The buffer is made anew at the size the value needs: 3 characters of 2 bytes each.
    EXPECT_EQ(s->altAlloc, 6);
    EXPECT_EQ(s->altLength, 6);
}

TEST_F(AltCopy, FailedReallocationOnTheOwnerEndsTheProgram) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "ab");
    _HX3String* target = make(kUtf8, 16, HX3STR_VARYING);
    kernel.failAllocation(1);
    uint32_t status = 0;
    // The assignment does not return here. The fatal exit lands in the recovery point, and its
    // code is what caught gives back.
    int ended = caught(program->recovery(), [&] { status = target->ops->assign(s, target); });
    EXPECT_EQ(static_cast<uint32_t>(ended), 0x803FC002u);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
    EXPECT_EQ(s->altData, nullptr);
}

TEST_F(AltCopy, AssignmentFromTheFailedCopyLeavesTheTargetMissing) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "ab");
    _HX3String* target = holding(kUtf8, 16, HX3STR_VARYING, "old");
    nls.failAt("zrnlsTranscodeByTP", 1, 0x803FE806);
    // This runs on the owner task, yet a plain transcoder failure is returned and not fatal. The
    // target does not keep its old value: a current length of -1 marks it as null.
    EXPECT_EQ(target->ops->assign(s, target), 0x803FE806u);
    EXPECT_EQ(target->curlen, -1);
}

// A copy cut short stands for nothing: the operation fails as a
// transcoding error, reported as the policy says, and the status is one
// that the status check does not take for success.
TEST_F(AltCopy, ACopyCutShortFailsAsATranscodingError) {
    struct Case {
        uint32_t policy;
        std::vector<uint32_t> codes;
    };
    // The policy changes what is logged, from nothing to a warning to the error itself, while the
    // returned status is the same in all three cases.
    const Case cases[] = {
        {ZRHX_POLICY_IGNORE, {}},
        {ZRHX_POLICY_WARN, {0x817FF1A5}},
        {0, {0x817FF382}},
    };
    // With policy 0 the error would end the program on the owner task, so the three cases run as
    // another task to get their status back.
    kernel.actAsOtherTask(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.policy);
        clearLog();
        program->globalBlock()->transcodePolicy = k.policy;
        _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "\xe4\xf6");
        _HX3String* target = holding(kUtf8, 16, HX3STR_VARYING, "old");
        nls.failAt("zrnlsTranscodeByTP", 1, 0x803FE807);
        const uint32_t status = target->ops->assign(s, target);
        EXPECT_EQ(status, 0x817FF382u);
        // The injected status 0x803FE807 reports a cut. It must not reach the caller as it is, so
        // the status given instead is also checked to count as a failure.
        EXPECT_NE(HX3StrCheckStatus(nullptr, status, nullptr), 0u);
        EXPECT_EQ(value(target), "<null>");
        EXPECT_EQ(s->flags & HX3STR_ALTVALID, 0u);
        EXPECT_EQ(codes(), k.codes);
    }
    kernel.actAsOtherTask(false);

    // On the thread that owns the runtime context the error ends the program.
    clearLog();
    program->globalBlock()->transcodePolicy = 0;
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "ab");
    char out[8];
    int64_t written = 0;
    nls.failAt("zrnlsTranscodeByTP", 1, 0x803FE807);
    // Reading the bytes out also goes through the copy, so the cut ends the program here too, with
    // the transcoding error and not the injected status.
    int ended = caught(program->recovery(), [&] { s->ops->toBytes(s, out, sizeof out, kUtf8, &written); });
    EXPECT_EQ(static_cast<uint32_t>(ended), 0x817FF382u);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF382});
}

// A profile per pair in each cache; the string values' and the descriptors'
// caches are separate.
TEST_F(AltCopy, StringAndDescriptorProfilesAreCachedApart) {
    uint8_t parameters[56] = {};
    zreaaHash* descriptors = eaa.hashFactory()->vt->create(eaa.hashFactory(), parameters, nullptr, "descriptors");
    // The descriptors' cache is supplied by the test, which therefore also has to take it out
    // again at the end.
    program->instance()->descriptorProfiles = descriptors;

    _HX3String* target = make(kLatin1, 8, HX3STR_VARYING);
    std::string bytes(8, '\0');
    ZRHXC_CHARSTRING d{};
    // The descriptor points into the storage of bytes, so that string must outlive it and must not
    // be resized meanwhile.
    d.s = reinterpret_cast<uint8_t*>(bytes.data());
    d.maxlen = d.alloclen = 8;
    d.cei = kLatin1;
    d.zrhx = program->globalBlock();
    d.gcb = gcb();
    // Both roads convert the same pair twice. The first round makes one profile in each cache and
    // the second finds them there, so 2 are made in total and not 4.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(target->ops->assignBytes("\xc3\xa4", 2, kUtf8, target), 0u);
        zrhxCStrAssignBytes(gcb(), program->globalBlock(), "\xc3\xa4", 2, kUtf8, &d);
    }
    EXPECT_EQ(value(target), "\xe4");
    EXPECT_EQ(d.s[0], 0xe4);
    EXPECT_EQ(nls.profilesMade(), 2);
    EXPECT_EQ(zrhost::EaaHost::sizeOf(ctx()->tpCache), 1u);
    EXPECT_EQ(zrhost::EaaHost::sizeOf(descriptors), 1u);

    zrnlsTP* ours = nullptr;
    // This asks for the pair already converted above and so gets the profile held by the string
    // values' cache.
    ASSERT_EQ(HX3StringContextGetTP(ctx(), kUtf8, kLatin1, &ours), 0u);
    zreaiParameters walk{0, descriptors};
    zreaiIterator* it = eaa.iteratorFactory()->vt->create(eaa.iteratorFactory(), &walk, nullptr, "walk");
    for (void* v = it->vt->first(it); v; v = it->vt->next(it)) {
        // The iterator yields the address of the slot that holds a profile, hence the extra level
        // of pointer. Equal pointers would mean that the two caches share one profile.
        EXPECT_NE(*static_cast<zrnlsTP**>(v), ours);
        zrRelease(*static_cast<zrnlsTP**>(v));
    }
    // The iterator goes before the table it walks, and the instance's pointer is cleared last so
    // that it does not keep a released table.
    zrRelease(it);
    zrRelease(descriptors);
    program->instance()->descriptorProfiles = nullptr;
}

}  // namespace
}  // namespace strtest
