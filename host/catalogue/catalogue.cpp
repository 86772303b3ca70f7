/*
 * Holds a constant table that ties a numeric code to the kinds of its arguments and an English
 * text. findMessage gives a pointer to one entry, allMessages a copy of the whole table. Decoding
 * arguments and filling in the text are left to the caller, who matches letters to markers by
 * position: 0x817FF14E with "ITZT" takes an integer for %1, counted texts for %2 and %4, and a
 * NUL-terminated text for %3. An entry therefore needs as many letters as its highest marker. That
 * number can have two digits, as %10 in 0x817FF1AC shows, which is not %1 followed by a zero.
 */
#include "catalogue/catalogue.h"

#include <algorithm>
#include <array>

namespace zrhost {
namespace {

// Keep each group in code order.
constexpr MessageInfo kMessages[] = {
    // Host statuses that are also reported as messages.
    {0x803FC002, "", "Out of memory."},
    {0x803FC003, "", "A required service is not available."},
    {0x803FE809, "", "The text contains a character that is not valid in its encoding."},
    {0x803FE841, "", "The position lies beyond the end of the text."},

    // Runtime messages.
    {0x817FF14D, "IT", "%1 warnings were deferred for the variable %2."},
    {0x817FF14E, "ITZT", "%1 warnings were deferred for the variable %2 of the %3 %4."},
    {0x817FF14F, "T", "Warning: the host changed the value given for %1."},
    {0x817FF1A1, "IZ", "Argument %1 of %2 is missing or negative; its default is used."},
    {0x817FF1A4, "", "Warning: the transcoded text was cut at the capacity of its target."},
    {0x817FF1A5, "", "Warning: a character could not be represented in the target encoding and was replaced."},
    {0x817FF1AC, "TIITIIIIII", "The %1 string value (%2 characters, encoding %3, %4) breaks its invariants: length %5, maximum %6, allocated %7, flags %8, counted %9 then %10."},
    {0x817FF1B2, "", "Warning: the national-language services reported an incomplete character."},
    {0x817FF23B, "", "A decimal conversion from text divided by zero."},
    {0x817FF23C, "II", "The text is outside the range of a decimal of precision %1 and scale %2."},
    {0x817FF23D, "", "The text is outside the range of a decimal."},
    {0x817FF23E, "II", "The decimal is outside the range of text of precision %1 and scale %2."},
    {0x817FF23F, "", "The decimal is outside the range of its text."},
    {0x817FF240, "II", "The decimal could not be made text of precision %1 and scale %2."},
    {0x817FF241, "", "The decimal could not be made text."},
    {0x817FF260, "", "The PUT line could not be written to the log."},
    {0x817FF26E, "T", "Warning: the value given for %1 is not valid."},
    {0x817FF26F, "IT", "Warning: argument %1 of the value given for %2 is not valid."},
    {0x817FF270, "T", "The value of %1 could not be set; the program stops."},
    {0x817FF273, "T", "The host failed while setting %1; the program stops."},
    {0x817FF27A, "T", "An unexpected status was raised for %1."},
    {0x817FF2B8, "T", "%1."},
    {0x817FF2BE, "", "The number is outside the range of a 64-bit integer."},
    {0x817FF2C0, "I", "The character encoding index %1 is not valid."},
    {0x817FF302, "", "The log is full."},
    {0x817FF30A, "", "Out of memory in the runtime."},
    {0x817FF361, "", "The PUT record could not be written to the PUT file."},
    {0x817FF382, "", "A character could not be represented in the target encoding."},
    {0x817FF3D0, "T", "The host refused the value given for %1."},
    {0x817FF3D4, "", "A string value of the PUT statement could not be converted and was left out."},
    {0x817FF3D9, "T", "The host could not complete setting %1."},
    {0x817FF407, "", "A streaming append was made to a string value that has no open stream."},
    {0x817FF408, "", "A stream was begun on a string value whose stream is already open."},
    {0x817FF409, "", "A streaming append follows a failed append of the same stream."},
    {0x817FF40A, "", "A stream was ended on a string value that has no open stream."},
    {0x817FF410, "TI", "The service %1 failed with status %2."},
    {0x817FF419, "T", "The service %1 is not available."},
    {0x817FF455, "", "The runtime context has no message reporter."},

    // Messages of the find and replace packages.
    {0x927FF801, "", "There is no usable regular expression."},
    {0x927FF802, "", "There is no current match."},
    {0x927FF803, "T", "The regular expression %1 could not be compiled."},
    {0x927FF804, "", "The subject's encoding does not fit the regular expression."},
    {0x927FF806, "T", "The match or depth limit was reached with the regular expression %1."},
    {0x927FF807, "", "The regular-expression engine failed."},
    {0x927FF808, "", "The string could not be transcoded into the common encoding."},
    {0x927FF809, "T", "The regular expression %1 is not valid text in its encoding."},
    {0x927FF80A, "", "The group number is out of range."},
    {0x927FF80B, "", "The start offset is negative."},
    {0x927FF80C, "", "A required argument is missing."},
    {0x927FF80D, "", "The number of replacements is below -1."},
    {0x927FF80E, "", "The number of replacements -1 is not allowed."},
    {0x927FF80F, "", "The expression is not a valid substitution."},
    {0x927FF810, "", "The string could not be copied."},

    // Messages of the column-description builder.
    {0x95BFE810, "T", "The column descriptions failed at site %1."},
    {0x95BFE811, "I", "The column descriptions could not be built: status %1."},
    {0x95BFE812, "", "Out of memory while building the column descriptions."},
};

}  // namespace

// Gives the address of the table entry for the code, or null when the table has none, so the
// result must be tested before kinds or text is read. The entry has static storage: the pointer
// stays good for the whole run and nobody has to free it.
const MessageInfo* findMessage(uint32_t code) {
    // The loop variable is a reference because its address is returned; a copy would be gone when
    // the function ends. The scan compares codes from the front, so it does not rely on the
    // table's order, and if a code were entered twice the first entry would win.
    for (const auto& m : kMessages)
        if (m.code == code) return &m;
    return nullptr;
}

// Gives the entries in table order in a vector of the caller's own, which may be sorted or changed
// without touching what findMessage sees. The copy is shallow: kinds and text still point to the
// table's string literals, so they must not be freed.
std::vector<MessageInfo> allMessages() {
    // The two pointers mark the start and end of a range to copy. They cannot be taken as two
    // elements, since a pointer does not convert to a MessageInfo.
    return {std::begin(kMessages), std::end(kMessages)};
}

}  // namespace zrhost
