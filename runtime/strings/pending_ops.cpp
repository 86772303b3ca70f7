/*
 * Builds a table of string operations that do no work: a call reports the operation's name through
 * the string's context and returns the unavailable status. Each filled slot is an instance of the
 * Pending template, which carries its slot number, looks for a context among the arguments and
 * calls reportPending, which takes the name from kSlotNames. The names, the slot numbers and the
 * members of HX3StringOps must stay in the same order.
 */
#include "strings/pending_ops.h"

#include "strings/diagnostics.h"
#include "strings/string_ops_internal.h"

namespace hx3 {
namespace {

// Indexed by slot: the seventh row starts at 24, so HX3StrBlankPad, second in it, is 25. An entry
// left out at the end would still compile, as null, and the length loop in reportPending would
// read through it.
constexpr const char16_t* kSlotNames[kStringSlots] = {
    u"HX3StrValidate",     u"HX3StrRelease",       u"HX3StrChangeCei",    u"HX3StrSetMissing",
    u"HX3StrAssignCStr",   u"HX3StrAssignCStrCei", u"HX3StrAssignNStr",   u"HX3StrAssignDouble",
    u"HX3StrAssignInt64",  u"HX3StrAssignDecimal", u"HX3StrAssignDate",   u"HX3StrAssignTime",
    u"HX3StrAssignTimeStamp", u"HX3StrToCStr",     u"HX3StrToNStr",       u"HX3StrToDouble",
    u"HX3StrToInt64",      u"HX3StrToDecimal",     u"HX3StrAssign",       u"HX3StrTranscode",
    u"HX3StrCat",          u"HX3StrCatStrip",      u"HX3StrCatVA",        u"HX3StrRepeat",
    u"HX3StrReserve",      u"HX3StrBlankPad",      u"HX3StrTruncate",     u"HX3StrMaxBytesPerChar",
    u"HX3StrNormalizeLength", u"HX3StrByteEstimate", u"HX3StrAssignBytes", u"HX3StrAssignWide",
    u"HX3StrAssignHostStr", u"HX3StrToBytes",      u"HX3StrToWide",       u"HX3StrToHostStr",
    u"HX3StrNumChars",     u"HX3StrTrimLen",       u"HX3StrTrimNumChars", u"HX3SubStr",
    u"HX3ReplaceSubStr",   u"HX3StrCompare",       u"HX3StrLike",         u"HX3StrEqual",
    u"HX3StrStrip",        u"HX3StrJustify",       u"HX3StrJustifyInPlace", u"HX3StrLower",
    u"HX3StrUpper",        u"HX3StrReverse",       u"HX3StrStreamBegin",  u"HX3StrStreamAppend",
    u"HX3StrStreamEnd",    u"",                    u"",                   u"",
};

// The member's pointer type picks the Pending specialisation, so the entry has exactly the
// member's signature, with or without a trailing ellipsis. The slot number is not checked against
// the member: a wrong one compiles and reports another operation's name.
#define HX3_PENDING(slot, member) &Pending<slot, decltype(HX3StringOps::member)>::call

constexpr HX3StringOps kPending = {
    HX3_PENDING(0, validate),        HX3_PENDING(1, release),         HX3_PENDING(2, changeCei),
    HX3_PENDING(3, setMissing),      HX3_PENDING(4, assignCStr),      HX3_PENDING(5, assignCStrCei),
    HX3_PENDING(6, assignNStr),      HX3_PENDING(7, assignDouble),    HX3_PENDING(8, assignInt64),
    HX3_PENDING(9, assignDecimal),   HX3_PENDING(10, assignDate),     HX3_PENDING(11, assignTime),
    HX3_PENDING(12, assignTimeStamp), HX3_PENDING(13, toCStr),        HX3_PENDING(14, toNStr),
    HX3_PENDING(15, toDouble),       HX3_PENDING(16, toInt64),        HX3_PENDING(17, toDecimal),
    HX3_PENDING(18, assign),         HX3_PENDING(19, transcode),      HX3_PENDING(20, cat),
    HX3_PENDING(21, catStrip),       HX3_PENDING(22, catVA),          HX3_PENDING(23, repeat),
    HX3_PENDING(24, reserve),        HX3_PENDING(25, blankPad),       HX3_PENDING(26, truncate),
    HX3_PENDING(27, maxBytesPerChar), HX3_PENDING(28, normalizeLength), HX3_PENDING(29, byteEstimate),
    HX3_PENDING(30, assignBytes),    HX3_PENDING(31, assignWide),     HX3_PENDING(32, assignHostStr),
    HX3_PENDING(33, toBytes),        HX3_PENDING(34, toWide),         HX3_PENDING(35, toHostStr),
    HX3_PENDING(36, numChars),       HX3_PENDING(37, trimLen),        HX3_PENDING(38, trimNumChars),
    HX3_PENDING(39, subStr),         HX3_PENDING(40, replaceSubStr),  HX3_PENDING(41, compare),
    HX3_PENDING(42, like),           HX3_PENDING(43, equal),          HX3_PENDING(44, strip),
    HX3_PENDING(45, justify),        HX3_PENDING(46, justifyInPlace), HX3_PENDING(47, lower),
    HX3_PENDING(48, upper),          HX3_PENDING(49, reverse),        HX3_PENDING(50, streamBegin),
    HX3_PENDING(51, streamAppend),   HX3_PENDING(52, streamEnd),      {nullptr, nullptr, nullptr},
};

#undef HX3_PENDING

}  // namespace

// An index past the table gives an empty text, not null, so the caller can measure it without a
// test.
const char16_t* slotName(size_t slot) {
    return slot < kStringSlots ? kSlotNames[slot] : u"";
}

// Without a context, or with one that has no gcb, nothing is reported, but the call still fails
// with the same status.
uint32_t reportPending(size_t slot, HX3StringContext* context) {
    if (context && context->gcb) {
        const char16_t* name = slotName(slot);
        // Counts UTF-16 units without the terminator, 10 for HX3StrLike, because the report takes
        // the length ahead of the name.
        int64_t units = 0;
        while (name[units]) ++units;
        // Going through int32_t extends the sign, so a status with its top bit set is passed on as
        // a negative 64-bit number.
        report(context->gcb, kStatusServiceFailed, units, name,
               static_cast<int64_t>(static_cast<int32_t>(kStatusUnavailable)));
    }
    return kStatusUnavailable;
}

const HX3StringOps& pendingOperations() {
    return kPending;
}

}  // namespace hx3
