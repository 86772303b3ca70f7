// Mangling names into C identifiers and escaping them.
#include <string>
#include <vector>

#include "codegen/mangle.h"
#include "codegen_fixture.h"

namespace codegentest {
namespace {

// Runs the mangler and the two escapers into buffers sized by their room rule, and compares the
// text they leave. The helpers work out that room from the name's length and go through one
// guarded runner, so a writer that needs more than its rule allows fails even when its text is
// right. The filler is a byte that the expected texts do not contain, which makes a stray write
// visible.
constexpr char kUntouched = '\x7F';

// Runs the writer over a buffer of exactly `room` bytes followed by guard
// bytes; the text written, and whether any guard byte changed.
template <typename Write>
std::string written(size_t room, Write write, bool* overran = nullptr) {
    std::vector<char> buffer(room + 16, kUntouched);
    char* result = write(buffer.data());
    // The writers hand back the buffer they were given.
    EXPECT_EQ(result, buffer.data());
    bool changed = false;
    for (size_t i = room; i < buffer.size(); ++i) changed |= buffer[i] != kUntouched;
    if (overran) *overran = changed;
    EXPECT_FALSE(changed) << "wrote past the room";
    // The text is read up to its first zero byte, so the writer has to end it itself, inside the
    // room.
    return std::string(buffer.data());
}

std::string mangled(const std::u16string& name) {
    const auto n = static_cast<int32_t>(name.size());
    return written(static_cast<size_t>(zrhxMangledBytes(n)),
                   [&](char* out) { return zrhxNameMangle(out, name.data(), n); });
}

std::string escapedC(const std::u16string& name, int32_t extra = 0) {
    const auto n = static_cast<int32_t>(name.size());
    return written(static_cast<size_t>(5 * n + 1),
                   [&](char* out) { return zrhxNameEscapeC(out, name.data(), n, extra); });
}

std::string escapedFile(const std::u16string& name) {
    const auto n = static_cast<int32_t>(name.size());
    return written(static_cast<size_t>(5 * n + 1),
                   [&](char* out) { return zrhxNameEscapeFile(out, name.data(), n); });
}

using MangleTest = CodegenTest;

// A leading quote gives "__q__" and takes precedence: "int" in quotes is not marked as reserved. A
// C reserved word in any case gives "__r__" with its spelling kept, and a name that needs escapes
// or starts with a digit gives "__e__". Other names stay as they are, such as "integer", which is
// a keyword of the table but not a C word.
TEST_F(MangleTest, ThePrefixSaysWhyTheNameWasAltered) {
    const struct {
        std::u16string name;
        std::string expected;
    } cases[] = {
        {u"\"my col\"", "__q__my_0020col"},
        {u"int", "__r__int"},
        {u"While", "__r__While"},
        {u"x.y", "__e__x_002Ey"},
        {u"abc_1", "abc_1"},
        {u"2nd", "__e__2nd"},
        {u"integer", "integer"},
        {u"continue", "__r__continue"},
        {u"\"int\"", "__q__int"},
        {u"\"ab", "__q__a"},           // the last unit goes whatever it is
        {u"\"", "__q__"},
        {u"\"\"", "__q__"},
        {u"\u00E9t\u00E9", "__e___00E9t_00E9"},
        {u"_", "_"},
        {u"__x", "__x"},
        {u"a b", "__e__a_0020b"},
        {u"\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF", "__e___FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_FFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(mangled(c.name), c.expected) << show(c.name);
}

// A room of one byte holds just the terminator. It still has to be written, since the buffer
// starts filled with another value.
TEST_F(MangleTest, EmptyOrNullNamesGiveAnEmptyText) {
    EXPECT_EQ(written(1, [](char* out) { return zrhxNameMangle(out, u"abc", 0); }), "");
    EXPECT_EQ(written(1, [](char* out) { return zrhxNameMangle(out, nullptr, 3); }), "");
    EXPECT_EQ(written(1, [](char* out) { return zrhxNameEscapeC(out, u"abc", -2, 0); }), "");
    EXPECT_EQ(written(1, [](char* out) { return zrhxNameEscapeFile(out, nullptr, 4); }), "");
}

TEST_F(MangleTest, EscapesKeepLettersDigitsAndUnderscores) {
    const struct {
        // Held as a string with its own length, so that a lone zero unit can be a case; it escapes
        // to "_0000".
        std::u16string name;
        std::string c;
        std::string file;
    } cases[] = {
        {u"a b", "a_0020b", "a_0020b"},
        {u"\u00E9", "_00E9", "_00E9"},
        {u"\uABCD", "_ABCD", "_ABCD"},
        {u"a.b-c,d e", "a_002Eb_002Dc_002Cd_0020e", "a.b-c,d_0020e"},
        {u"Az09_", "Az09_", "Az09_"},
        {u"\"'{", "_0022_0027_007B", "_0022_0027_007B"},
        {std::u16string(1, u'\0'), "_0000", "_0000"},
        {u"\U0001F600", "_D83D_DE00", "_D83D_DE00"},
    };
    // The file form also keeps the full stop, hyphen and comma, which the C form escapes. Both
    // work on UTF-16 units, so a character outside the basic plane gives two escapes, one for each
    // surrogate.
    for (const auto& c : cases) {
        EXPECT_EQ(escapedC(c.name), c.c) << show(c.name);
        EXPECT_EQ(escapedC(c.name, 12345), c.c) << "the fourth argument has no effect";
        EXPECT_EQ(escapedFile(c.name), c.file) << show(c.name);
    }
}

}  // namespace
}  // namespace codegentest
