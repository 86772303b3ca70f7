// The two operation tables of string values. They differ only in slots 0, 3
// and 25; a slot whose operation is not built yet holds its pending
// operation (pending_ops.h).
#include "strings/assign.h"
#include "strings/concat.h"
#include "strings/compare_edit.h"
#include "strings/convert_values.h"
#include "strings/pending_ops.h"
#include "strings/stream_append.h"
#include "strings/string_context.h"
#include "strings/substring.h"

namespace {

// Fills one table from the operations both kinds of string share and the three that differ, which
// come in as parameters. Each decltype ties a parameter to its member's type, so an operation with
// another signature does not compile. The numbers at the line ends are the slot numbers that
// kSlotNames and the pending table also use, so a member that moves has to move there too.
constexpr HX3StringOps makeTable(decltype(HX3StringOps::validate) validate,
                                 decltype(HX3StringOps::setMissing) setMissing,
                                 decltype(HX3StringOps::blankPad) blankPad) {
    // Value-initialisation sets the whole table to null first, so the trailing slots that get no
    // assignment below stay null and must not be called.
    HX3StringOps t{};
    t.validate = validate;                               // 0
    t.release = HX3StrRelease;                           // 1
    t.changeCei = HX3StrChangeCei;                       // 2
    // resetToMissing calls this slot for a string that is not nullable. The SBCS operation blanks
    // all maxlen bytes; the MBCS one blanks as many characters as fit, and for UTF-16 writes the
    // two-byte blanks itself.
    t.setMissing = setMissing;                           // 3
    t.assignCStr = HX3StrAssignCStr;                     // 4
    t.assignCStrCei = HX3StrAssignCStrCei;               // 5
    t.assignNStr = HX3StrAssignNStr;                     // 6
    t.assignDouble = HX3StrAssignDouble;                 // 7
    t.assignInt64 = HX3StrAssignInt64;                   // 8
    t.assignDecimal = HX3StrAssignDecimal;               // 9
    t.assignDate = HX3StrAssignDate;                     // 10
    t.assignTime = HX3StrAssignTime;                     // 11
    t.assignTimeStamp = HX3StrAssignTimeStamp;           // 12
    t.toCStr = HX3StrToCStr;                             // 13
    t.toNStr = HX3StrToNStr;                             // 14
    t.toDouble = HX3StrToDouble;                         // 15
    t.toInt64 = HX3StrToInt64;                           // 16
    t.toDecimal = HX3StrToDecimal;                       // 17
    t.assign = HX3StrAssign;                             // 18
    t.transcode = HX3StrTranscode;                       // 19
    t.cat = HX3StrCat;                                   // 20
    t.catStrip = HX3StrCatStrip;                         // 21
    t.catVA = HX3StrCatVA;                               // 22
    t.repeat = HX3StrRepeat;                             // 23
    t.reserve = HX3StrReserve;                           // 24
    // For a value of 4 bytes with maxlen 10, the SBCS operation writes 6 blank bytes at offset 4
    // and sets curlen to 10. The MBCS one writes 3 two-byte blanks if the value is UTF-16;
    // otherwise it counts characters first, and cuts the text if there are more than the declared
    // length allows.
    t.blankPad = blankPad;                               // 25
    t.truncate = HX3StrTruncate;                         // 26
    t.maxBytesPerChar = HX3StrMaxBytesPerChar;           // 27
    t.normalizeLength = HX3StrNormalizeLength;           // 28
    t.byteEstimate = HX3StrByteEstimate;                 // 29
    t.assignBytes = HX3StrAssignBytes;                   // 30
    t.assignWide = HX3StrAssignWide;                     // 31
    t.assignHostStr = HX3StrAssignHostStr;               // 32
    t.toBytes = HX3StrToBytes;                           // 33
    t.toWide = HX3StrToWide;                             // 34
    t.toHostStr = HX3StrToHostStr;                       // 35
    // One entry serves both tables because the operation picks its way of counting from the
    // string's encoding at run time.
    t.numChars = HX3StrNumChars;                         // 36
    t.trimLen = HX3StrTrimLen;                           // 37
    t.trimNumChars = HX3StrTrimNumChars;                 // 38
    t.subStr = HX3SubStr;                                // 39
    t.replaceSubStr = HX3ReplaceSubStr;                  // 40
    t.compare = HX3StrCompare;                           // 41
    t.like = HX3StrLike;                                 // 42
    t.equal = HX3StrEqual;                               // 43
    t.strip = HX3StrStrip;                               // 44
    t.justify = HX3StrJustify;                           // 45
    t.justifyInPlace = HX3StrJustifyInPlace;             // 46
    t.lower = HX3StrLower;                               // 47
    t.upper = HX3StrUpper;                               // 48
    t.reverse = HX3StrReverse;                           // 49
    t.streamBegin = HX3StrStreamBegin;                   // 50
    t.streamAppend = HX3StrStreamAppend;                 // 51
    t.streamEnd = HX3StrStreamEnd;                       // 52
    return t;                                            // 53-55 empty
}

}  // namespace

extern "C" {

// The arguments are function addresses and makeTable is constexpr, so both tables are ready before
// any dynamic initialiser runs.
const HX3StringOps HX3StringOpsSBCS = makeTable(HX3StrValidateSBCS, HX3StrSetMissingSBCS, HX3StrBlankPadSBCS);
const HX3StringOps HX3StringOpsMBCS = makeTable(HX3StrValidateMBCS, HX3StrSetMissingMBCS, HX3StrBlankPadMBCS);

}  // extern "C"
