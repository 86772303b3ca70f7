// The HX3 string value and its operation table.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "zr/kernel.h"

extern "C" {

// Lays out a string value that carries its own encoding, buffer and allocator, plus a pointer to a
// table of functions that work on it. Callers reach an operation through the string's ops pointer
// and pass the string explicitly. Values enter through the assign slots and leave through the to
// slots, while slots such as cat and subStr read source strings and fill a target. The flag word
// ties these together: it holds encoding properties, buffer state and the marks of cached results,
// which a store clears.
struct zrnlsSM;
struct zrStringObject;
struct HX3StringContext;
struct HX3StringOps;
struct ZRHXC_STRING;
struct ZRHXC_CHARSTRING;
struct tagZRRK_DATE_STRUCT;
struct tagZRRK_TIMESTAMP_STRUCT;
struct zrhxDecimal;

// The one-byte indicator that travels with a value: negative means missing.
using zrhxIndicator = int8_t;

inline constexpr uint32_t HX3STR_VARYING = 0x0001;
inline constexpr uint32_t HX3STR_ADAPTIVE = 0x0008;
inline constexpr uint32_t HX3STR_ANSI = 0x0010;
inline constexpr uint32_t HX3STR_SBCS = 0x0020;
inline constexpr uint32_t HX3STR_ENCPROP0 = 0x0040;
inline constexpr uint32_t HX3STR_ENCPROP3 = 0x0080;
inline constexpr uint32_t HX3STR_OWNPOOL = 0x0100;
// Two bits wide (0x0200 and 0x0400), unlike its single-bit neighbours, so a non-zero test cannot
// tell its set states apart.
inline constexpr uint32_t HX3STR_CHARCNT = 0x0600;
inline constexpr uint32_t HX3STR_ALTVALID = 0x0800;
inline constexpr uint32_t HX3STR_STREAMING = 0x1000;
inline constexpr uint32_t HX3STR_EXTBUF = 0x2000;
inline constexpr uint32_t HX3STR_RELEASED = 0x4000;

// Equals ANSI, SBCS, ENCPROP0 and ENCPROP3 together (0x10 + 0x20 + 0x40 + 0x80). A new flag that
// must survive a change of encoding has to stay outside this mask.
inline constexpr uint32_t HX3STR_ENCODING_BITS = 0x00F0;  // replaced with the encoding
// Covers CHARCNT, ALTVALID and STREAMING (0x0600 + 0x0800 + 0x1000). OWNPOOL, EXTBUF and RELEASED
// lie outside it, so clearing these facts leaves the buffer's ownership marks alone.
inline constexpr uint32_t HX3STR_CACHED_FACTS = 0x1E00;   // cleared by every store
// The value is 0x0011. Its ANSI half also lies in HX3STR_ENCODING_BITS: flags of 0x0011 with the
// encoding bits masked out become 0x0001, so ANSI must come back with the new encoding bits.
inline constexpr uint32_t HX3STR_NULLABLE = HX3STR_VARYING | HX3STR_ANSI;

// These option bits are numbered apart from the string flags: 0x1 here is SETMISSING, but in the
// flags field it is VARYING. Both options together are 0x3.
inline constexpr uint32_t HX3STRINIT_SETMISSING = 0x1;
inline constexpr uint32_t HX3STRINIT_NORMALIZE = 0x2;

// Encoding indexes the runtime names itself.
inline constexpr int32_t HX3_CEI_COMMON = 20;  // every text converts into it
inline constexpr int32_t HX3_CEI_UTF16 = 25;   // the runtime's UTF-16
inline constexpr int32_t HX3_CEI_LATIN1 = 29;  // the second expression variant
inline constexpr int32_t HX3_CEI_COUNT = 265;

// A plain copy of this record would share s and altData with the original, leaving two records
// that refer to the same pool blocks. Lengths are in bytes, so three UTF-16 units give a curlen of
// 6. Test curlen for -1 before using it as a size, because converted to an unsigned type it
// becomes a huge number.
struct _HX3String {
    int64_t maxlen;      // declared maximum length in bytes
    int64_t curlen;      // current length in bytes; -1 null
    uint8_t* s;          // data buffer
    zrPool* pool;        // allocator of s and altData
    int64_t alloclen;    // bytes allocated at s
    int32_t cei;         // character encoding index
    uint32_t reserved0;
    zrnlsSM* sm;         // string manager of cei, borrowed from the context
    uint32_t flags;      // HX3STR_* bits
    uint32_t reserved1;
    const HX3StringOps* ops;
    HX3StringContext* ctx;
    // A store clears the CHARCNT bits in flags, so those bits, not the number left here, tell
    // whether the count still holds.
    int64_t charCount;   // cached number of characters
    // Encoding 20 is HX3_CEI_COMMON. ALTVALID is among the facts that a store clears, so a
    // non-null pointer alone does not show that the copy matches s.
    uint8_t* altData;    // cached copy of the value in encoding 20
    int64_t altLength;
    int64_t altAlloc;
};
// The offsets assume 8-byte pointers. The five members before cei fill bytes 0 to 39, and cei with
// reserved0 fills 40 to 47, which puts sm at 48 without hidden padding.
static_assert(offsetof(_HX3String, maxlen) == 0);
static_assert(offsetof(_HX3String, curlen) == 8);
static_assert(offsetof(_HX3String, s) == 16);
static_assert(offsetof(_HX3String, pool) == 24);
static_assert(offsetof(_HX3String, alloclen) == 32);
static_assert(offsetof(_HX3String, cei) == 40);
static_assert(offsetof(_HX3String, sm) == 48);
static_assert(offsetof(_HX3String, flags) == 56);
static_assert(offsetof(_HX3String, ops) == 64);
static_assert(offsetof(_HX3String, ctx) == 72);
static_assert(offsetof(_HX3String, charCount) == 80);
static_assert(offsetof(_HX3String, altData) == 88);
static_assert(offsetof(_HX3String, altLength) == 96);
static_assert(offsetof(_HX3String, altAlloc) == 104);
// Fourteen 8-byte slots, two of them each shared by a pair of 32-bit fields. The size is also the
// stride of string arrays: element 2 starts at byte 224.
static_assert(sizeof(_HX3String) == 112);

using HX3Str = _HX3String;

// The 56 slots of a string's operation table, in their fixed order.
struct HX3StringOps {
    int32_t (*validate)(HX3Str* str);                                              // 0
    uint32_t (*release)(HX3Str* str, uint32_t mark);                               // 1
    uint32_t (*changeCei)(HX3Str* str, int32_t cei);                               // 2
    uint32_t (*setMissing)(HX3Str* str);                                           // 3
    uint32_t (*assignCStr)(const ZRHXC_CHARSTRING* source, HX3Str* target);        // 4
    uint32_t (*assignCStrCei)(const ZRHXC_CHARSTRING* source, int32_t cei,
                              HX3Str* target);                                     // 5
    uint32_t (*assignNStr)(const ZRHXC_STRING* source, HX3Str* target);            // 6
    // The indicator decides whether value counts: -1 is null and -88 the ordinary missing value,
    // while 0 and above mean present.
    uint32_t (*assignDouble)(double value, zrhxIndicator indicator, HX3Str* target);   // 7
    uint32_t (*assignInt64)(int64_t value, zrhxIndicator indicator, HX3Str* target);   // 8
    uint32_t (*assignDecimal)(int32_t precision, int32_t scale, const zrhxDecimal* value,
                              zrhxIndicator indicator, HX3Str* target);            // 9
    uint32_t (*assignDate)(const tagZRRK_DATE_STRUCT* value, zrhxIndicator indicator,
                           HX3Str* target);                                        // 10
    // Takes the timestamp record because the date record has no clock fields; a time uses only its
    // hour, minute, second and fraction.
    uint32_t (*assignTime)(const tagZRRK_TIMESTAMP_STRUCT* value, zrhxIndicator indicator,
                           HX3Str* target);                                        // 11
    uint32_t (*assignTimeStamp)(const tagZRRK_TIMESTAMP_STRUCT* value,
                                zrhxIndicator indicator, HX3Str* target);          // 12
    uint32_t (*toCStr)(HX3Str* str, ZRHXC_CHARSTRING* target);                     // 13
    uint32_t (*toNStr)(HX3Str* str, ZRHXC_STRING* target);                         // 14
    // The number and its missing state come back separately, so read the indicator before using
    // value.
    uint32_t (*toDouble)(HX3Str* str, double* value, zrhxIndicator* indicator);    // 15
    uint32_t (*toInt64)(HX3Str* str, int64_t* value, zrhxIndicator* indicator);    // 16
    uint32_t (*toDecimal)(HX3Str* str, zrhxDecimal* value, zrhxIndicator* indicator);  // 17
    uint32_t (*assign)(HX3Str* source, HX3Str* target);                            // 18
    uint32_t (*transcode)(HX3Str* source, int32_t cei, HX3Str* target);            // 19
    uint32_t (*cat)(HX3Str* a, HX3Str* b, HX3Str* target);                         // 20
    uint32_t (*catStrip)(HX3Str* a, HX3Str* b, HX3Str* target);                    // 21
    // The target comes second here, not last as in cat. The variable arguments carry no number of
    // their own, so count must match what is passed; a larger count would read arguments that do
    // not exist.
    uint32_t (*catVA)(HX3Str* first, HX3Str* target, HX3Str* separator, uint32_t options,
                      int32_t count, ...);                                         // 22
    uint32_t (*repeat)(HX3Str* source, int64_t count, HX3Str* target);             // 23
    // Growing a buffer can move it, so read s again from the string afterwards instead of keeping
    // an older pointer into it.
    uint32_t (*reserve)(HX3Str* str, int64_t need, uint32_t reallocFlags);         // 24
    uint32_t (*blankPad)(HX3Str* str);                                             // 25
    uint32_t (*truncate)(HX3Str* str);                                             // 26
    int32_t (*maxBytesPerChar)(HX3Str* str);                                       // 27
    uint32_t (*normalizeLength)(HX3Str* str);                                      // 28
    // The size depends on the target encoding: "é" takes 1 byte in Latin-1 but 2 in UTF-16, so
    // curlen cannot stand in for the estimate.
    uint32_t (*byteEstimate)(HX3Str* str, int32_t targetCei, int64_t* bytes);      // 29
    uint32_t (*assignBytes)(const void* data, int64_t bytes, int32_t cei,
                            HX3Str* target);                                       // 30
    // Counts UTF-16 units where assignBytes counts bytes: the same three-unit text is 3 here and 6
    // there.
    uint32_t (*assignWide)(const char16_t* text, int64_t units, HX3Str* target);   // 31
    uint32_t (*assignHostStr)(const zrStringObject* source, HX3Str* target);       // 32
    uint32_t (*toBytes)(HX3Str* str, void* buffer, int64_t capacity, uint32_t cei,
                        int64_t* written);                                         // 33
    uint32_t (*toWide)(HX3Str* str, char16_t* buffer, uint64_t capacity,
                       uint64_t* written);                                         // 34
    uint32_t (*toHostStr)(HX3Str* str, zrStringObject* target);                    // 35
    uint32_t (*numChars)(HX3Str* str, uint64_t* count);                            // 36
    // Answers in bytes, while slots 36 and 38 count characters; two ASCII characters in UTF-16 are
    // 4 bytes.
    uint32_t (*trimLen)(HX3Str* str, uint64_t* bytes);                             // 37
    uint32_t (*trimNumChars)(HX3Str* str, uint64_t* count);                        // 38
    uint32_t (*subStr)(HX3Str* source, int64_t position, int64_t length,
                       HX3Str* target);                                            // 39
    uint32_t (*replaceSubStr)(HX3Str* replacement, int64_t position, int64_t length,
                              HX3Str* target);                                     // 40
    // The ordering arrives through out, so the return value must not be read as the result of the
    // comparison.
    uint32_t (*compare)(HX3Str* a, HX3Str* b, int64_t* out, uint32_t options);     // 41
    // The answer is a single byte; passing the address of a wider variable through a cast would
    // leave its other bytes unset.
    uint32_t (*like)(HX3Str* text, HX3Str* pattern, HX3Str* escape, uint8_t* match);   // 42
    uint32_t (*equal)(HX3Str* a, HX3Str* b, uint8_t* out);                         // 43
    uint32_t (*strip)(HX3Str* source, HX3Str* target, uint32_t options);           // 44
    uint32_t (*justify)(HX3Str* source, HX3Str* target, uint32_t mode);            // 45
    uint32_t (*justifyInPlace)(HX3Str* str, uint32_t mode);                        // 46
    uint32_t (*lower)(HX3Str* source, HX3Str* target);                             // 47
    uint32_t (*upper)(HX3Str* source, HX3Str* target);                             // 48
    uint32_t (*reverse)(HX3Str* source, HX3Str* target);                           // 49
    uint32_t (*streamBegin)(HX3Str* str);                                          // 50
    // Look at consumed instead of assuming that the whole chunk was taken, since a chunk can end
    // inside a character: 5 bytes of UTF-16 hold two whole units and one byte over.
    uint32_t (*streamAppend)(const void* data, int64_t bytes, int32_t sourceCei, HX3Str* str,
                             int64_t* consumed, void* streamState);                // 51
    uint32_t (*streamEnd)(HX3Str* str);                                            // 52
    // Fills the table from the 53 named slots to 56; a new operation placed here must shrink this
    // array by one to keep the size.
    void* empty[3];                                                                // 53-55
};
static_assert(sizeof(HX3StringOps) == 56 * sizeof(void*));
// These spot checks catch a slot inserted or removed ahead of them, but not a swap of neighbours
// such as lower and upper, so the numbered order must be kept by hand.
static_assert(offsetof(HX3StringOps, reserve) == 24 * sizeof(void*));
static_assert(offsetof(HX3StringOps, assignBytes) == 30 * sizeof(void*));
static_assert(offsetof(HX3StringOps, toHostStr) == 35 * sizeof(void*));
static_assert(offsetof(HX3StringOps, streamEnd) == 52 * sizeof(void*));

}  // extern "C"
