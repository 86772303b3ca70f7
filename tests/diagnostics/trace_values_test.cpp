/*
 * Checks how one value is dumped from a variadic argument list, type by type. The fixture makes a
 * symbol, trace() passes it with its value slots to zrhxTraceValue, and the recorder's lines are
 * compared with the expected ones. A dump writes a name line, a flags line and then the value
 * lines. As important as the text is the number of slots taken: a sentinel placed after the value
 * must be the next argument read, whether or not a line was written.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/trace_dumps.h"
#include "diagnostics_fixture.h"
#include "hx3/descriptor.h"
#include "hx3/string.h"
#include "hx3/values.h"
#include "hx3/vocabulary.h"
#include "strings/string_context.h"

namespace diagtest {
namespace {

constexpr int32_t kSlot = 4;  // App.Rowkeep.HX3.Runtime.Calls
// Passed as the last argument and read back as int64_t. It must keep this 64-bit type, since
// va_arg needs the type that was passed.
constexpr int64_t kSentinel = 0x5e5e5e5e12345678ll;

class TraceValues : public DiagnosticsTest {
protected:
    // The name string and the symbol are both held on the heap. The symbol points to the string's
    // characters, and a short string stored directly in the vector would move them when the vector
    // grows.
    zrhxSymbol* symbol(uint32_t type, uint64_t flags = 0, const std::u16string& name = u"v") {
        names.push_back(std::make_unique<std::u16string>(name));
        auto s = std::make_unique<zrhxSymbol>();
        s->name = names.back()->data();
        s->nameLength = static_cast<int32_t>(name.size());
        s->type = type;
        s->kind = ZRHX_SymVar;
        s->flags = flags;
        symbols.push_back(std::move(s));
        return symbols.back().get();
    }

    // Traces one symbol whose value slots are the arguments, then reads the
    // sentinel that the caller put after them: the slots taken must be
    // exactly the value's.
    int64_t trace(int32_t level, const zrhxSymbol* s, ...) {
        va_list list;
        va_start(list, s);
        // The list goes by address so that the slots taken inside the call count for this function
        // too. Were it passed by value, reading on from it afterwards would be undefined.
        zrhxTraceValue(logger(kSlot), level, s, &list);
        int64_t next = va_arg(list, int64_t);
        va_end(list);
        return next;
    }

    std::vector<std::string> written() { return lines(recorder(kSlot)); }
    // The lines after the name and flags lines.
    std::vector<std::string> valueLines() {
        // A trace cut short has no third line; the size check avoids stepping past the end and
        // gives an empty list. The skip counts from the oldest line, so the recorder must be
        // cleared between two traces read this way.
        auto all = written();
        return all.size() > 2 ? std::vector<std::string>(all.begin() + 2, all.end())
                              : std::vector<std::string>{};
    }
    static std::string at(const char* lineText, const std::string& text) {
        return std::string("3|") + lineText + "|zrhxlog|" + text;
    }
    // Keeps the low 32 bits in lower case, the form used for pointers in the descriptor dumps:
    // 0x123456789abc becomes 56789abc.
    static std::string hex8(const void* p) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%08x",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) & 0xFFFFFFFFu));
        return buffer;
    }
    // The full address as 16 upper-case digits, the form used for objects and variable infos.
    static std::string hex16(const void* p) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
        return buffer;
    }

    // Own what the symbols handed out by symbol() point to, so those stay valid until the test
    // ends.
    std::vector<std::unique_ptr<std::u16string>> names;
    std::vector<std::unique_ptr<zrhxSymbol>> symbols;
};

TEST_F(TraceValues, NameTypeKindAndFlags) {
    // The set flags are named on a line of their own kind (396), while a symbol without flags uses
    // another (400).
    zrhxSymbol* s = symbol(ZRHX_TypeInt, ZRHX_SYM_DECLARED | ZRHX_SYM_VARYING, u"count");
    s->kind = ZRHX_SymLiteral;
    EXPECT_EQ(trace(7, s, 1, 0, kSentinel), kSentinel);
    EXPECT_EQ(written(), (std::vector<std::string>{
                             at("392", "name=count type=Int kind=Literal"),
                             at("396", "flags: DECLARED VARYING"),
                             at("182", "val=1 ind=0"),
                         })) << "written at level 3 whatever level is given";

    recorder(kSlot).clear();
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeInt), 5, 0, kSentinel), kSentinel);
    EXPECT_EQ(written()[1], at("400", "flags: none"));
}

TEST_F(TraceValues, TheNameIsTakenByItsCount) {
    zrhxSymbol* s = symbol(ZRHX_TypeInt, 0, u"counter");
    // The count cuts the name although the string goes on: 4 of "counter" gives "coun". A negative
    // count gives an empty name.
    s->nameLength = 4;
    EXPECT_EQ(trace(3, s, 1, 0, kSentinel), kSentinel);
    s->nameLength = -1;
    EXPECT_EQ(trace(3, s, 1, 0, kSentinel), kSentinel);
    auto all = texts(recorder(kSlot));
    EXPECT_EQ(all[0], "name=coun type=Int kind=Var");
    // One integer dump writes three lines, so index 3 is the name line of the second trace.
    EXPECT_EQ(all[3], "name= type=Int kind=Var");
}

TEST_F(TraceValues, Integers) {
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeInt), 42, 0, kSentinel), kSentinel);
    EXPECT_EQ(valueLines(), std::vector<std::string>{at("182", "val=42 ind=0")});

    recorder(kSlot).clear();
    // A negative indicator stands for a missing value: the 42 is taken from the list but not
    // printed.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeInt), 42, -1, kSentinel), kSentinel);
    EXPECT_EQ(valueLines(), std::vector<std::string>{at("180", "ind=-1")});

    recorder(kSlot).clear();
    // The low byte of 0x1FF01 is 0x01, hence ind=1; the bits above it are ignored.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeTinyInt), -7, 0x1FF01, kSentinel), kSentinel);
    EXPECT_EQ(valueLines(), std::vector<std::string>{at("182", "val=-7 ind=1")})
        << "the indicator is the low byte of its slot";
}

TEST_F(TraceValues, IntegersByReferenceKeepTheirSign) {
    int8_t tiny = -128;
    int16_t small = -2;
    int32_t full = -100000;
    // By reference the value slot holds a pointer, and the symbol's type decides how many bytes
    // are read there. Read without its sign, the 16-bit -2 would show as 65534.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeSmallInt, ZRHX_SYM_BYREF), &small, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeTinyInt, ZRHX_SYM_BYREF), &tiny, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeInt, ZRHX_SYM_BYREF), &full, 0, kSentinel), kSentinel);
    auto texts_ = texts(recorder(kSlot));
    EXPECT_EQ(texts_[2], "val=-2 ind=0");
    EXPECT_EQ(texts_[5], "val=-128 ind=0");
    EXPECT_EQ(texts_[8], "val=-100000 ind=0");
}

TEST_F(TraceValues, BigIntegers) {
    int64_t big = -9000000000ll;
    // The casts matter: a plain 5 would be passed as an int, while a big integer is read from a
    // 64-bit slot. 1 << 40 is 1099511627776, beyond 32 bits.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeBigInt), int64_t{1} << 40, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeBigInt, ZRHX_SYM_BYREF), &big, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeBigInt), int64_t{5}, -89, kSentinel), kSentinel);
    auto all = written();
    EXPECT_EQ(all[2], at("287", "val=1099511627776 ind=0"));
    EXPECT_EQ(all[5], at("287", "val=-9000000000 ind=0"));
    EXPECT_EQ(all[8], at("285", "ind=-89"));
}

TEST_F(TraceValues, RealsAndDoubles) {
    float f = 0.25f;
    double d = -2.5;
    // A float passed through "..." is promoted to double, so a real by value arrives as a double.
    // By reference the pointer leads to a real 4-byte float, as f is.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeReal), 1.5, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeReal, ZRHX_SYM_BYREF), &f, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDouble), 0.1, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDouble, ZRHX_SYM_BYREF), &d, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDouble), 0.1, -1, kSentinel), kSentinel);
    auto all = written();
    EXPECT_EQ(all[2], at("170", "val=1.50000000000000000 ind=0"));
    EXPECT_EQ(all[5], at("170", "val=0.25000000000000000 ind=0"));
    // With 17 decimals the nearest double to 0.1 shows its last digit.
    EXPECT_EQ(all[8], at("170", "val=0.10000000000000001 ind=0"));
    EXPECT_EQ(all[11], at("170", "val=-2.50000000000000000 ind=0"));
    EXPECT_EQ(all[14], at("168", "ind=-1"));
}

TEST_F(TraceValues, DatesTimesAndTimestamps) {
    tagZRRK_DATE_STRUCT date{2024, 3, 7};
    // A time comes in a timestamp structure whose date part is not printed. The fraction is
    // written as a plain number without padding, so 5 gives ".5".
    tagZRRK_TIMESTAMP_STRUCT time{0, 0, 0, 10, 11, 12, 5};
    // The year is padded with a blank to four places, so 999 gives " 999"; the other date and time
    // parts are padded with zeros.
    tagZRRK_TIMESTAMP_STRUCT stamp{999, 12, 31, 23, 5, 9, 123456789};
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDate), &date, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeTime), &time, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeTimeStamp), &stamp, 0, kSentinel), kSentinel);
    // The pointer is still taken from the list when the indicator is negative, and the line then
    // shows the indicator alone.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDate), &date, -1, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeTime), &time, -88, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeTimeStamp), &stamp, -62, kSentinel), kSentinel);
    auto all = written();
    EXPECT_EQ(all[2], at("306", "val=2024-03-07 ind=0"));
    EXPECT_EQ(all[5], at("345", "val=10:11:12.5 ind=0"));
    EXPECT_EQ(all[8], at("326", "val= 999-12-31 23:05:09.123456789 ind=0"));
    EXPECT_EQ(all[11], at("302", "ind=-1"));
    EXPECT_EQ(all[14], at("341", "ind=-88"));
    EXPECT_EQ(all[17], at("321", "ind=-62"));
}

TEST_F(TraceValues, StringValues) {
    auto context = std::make_unique<HX3StringContext>();
    context->zrhx = &zrhx;
    // A made-up address that must only be printed, never followed. Its upper digits are there to
    // show that the dump keeps the low 32 bits.
    context->gcb = reinterpret_cast<zrhxGcb*>(0x123456789abcull);
    uint8_t bytes[23];
    // The bytes run from 0x41 to 0x57. At ten to a row, 23 bytes make rows starting at 0, 10 and
    // 20, the last with three.
    for (int i = 0; i < 23; ++i) bytes[i] = static_cast<uint8_t>(0x41 + i);
    _HX3String str{};
    str.maxlen = 40;
    str.curlen = 23;
    str.alloclen = 32;
    str.s = bytes;
    str.cei = 20;
    str.flags = 0x11;
    str.ctx = context.get();
    // A string takes a single slot, the pointer to its descriptor; there is no separate indicator.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeHX3String), &str, kSentinel), kSentinel);
    EXPECT_EQ(valueLines(), (std::vector<std::string>{
                                at("65", "curlen=23 maxlen=40 alloclen=32"),
                                at("68", "s=" + hex8(bytes) + " cei=20 zrhx=" + hex8(&zrhx) +
                                             " gcb=56789abc flags=00000011"),
                                at("82", "s[ 0]: 41 42 43 44 45 46 47 48 49 4a"),
                                at("82", "s[10]: 4b 4c 4d 4e 4f 50 51 52 53 54"),
                                at("82", "s[20]: 55 56 57"),
                            }));

    recorder(kSlot).clear();
    // No current length means no byte rows, and without a context both zrhx and gcb are shown as
    // zeros.
    str.curlen = 0;
    str.ctx = nullptr;
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeHX3String), &str, kSentinel), kSentinel);
    EXPECT_EQ(valueLines(), (std::vector<std::string>{
                                at("65", "curlen=0 maxlen=40 alloclen=32"),
                                at("68", "s=" + hex8(bytes) + " cei=20 zrhx=00000000 gcb=00000000 flags=00000011"),
                            }));

    recorder(kSlot).clear();
    // A length of -1 marks the null value, so it must not be used as a count of bytes to dump.
    str.curlen = -1;
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeHX3String), &str, kSentinel), kSentinel);
    EXPECT_EQ(valueLines().size(), 2u) << "a null value dumps no bytes";
}

TEST_F(TraceValues, CharacterAndBinaryDescriptors) {
    // Starts with a zero byte to show that the dump goes by curlen and does not stop at a
    // terminator.
    uint8_t bytes[] = {0x00, 0xff, 0x10};
    ZRHXC_CHARSTRING d{};
    d.curlen = 3;
    d.maxlen = 10;
    d.alloclen = 16;
    d.s = bytes;
    // Only printed, like the gcb above; the low 32 bits are def01234.
    d.pool = reinterpret_cast<zrPool*>(0xabcdef01234ull);
    d.cei = 29;
    d.zrhx = &zrhx;
    // Both types use the same descriptor and must give the same lines.
    for (uint32_t type : {ZRHX_TypeCharString, ZRHX_TypeBinary}) {
        recorder(kSlot).clear();
        EXPECT_EQ(trace(3, symbol(type), &d, kSentinel), kSentinel);
        EXPECT_EQ(valueLines(), (std::vector<std::string>{
                                    at("138", "curlen=3 maxlen=10 alloclen=16"),
                                    at("140", "s=" + hex8(bytes) + " cei=29 pool=def01234 zrhx=" + hex8(&zrhx)),
                                    at("154", "s[ 0]: 00 ff 10"),
                                }));
    }
}

TEST_F(TraceValues, NationalDescriptors) {
    char16_t units[12];
    // National text is dumped by 16-bit units, four digits each, and the row index counts units:
    // 12 units make a row of ten and a row of two.
    for (int i = 0; i < 12; ++i) units[i] = static_cast<char16_t>(0x3040 + i);
    ZRHXC_STRING d{};
    d.curlen = 12;
    d.maxlen = 12;
    d.alloclen = 12;
    d.s = units;
    d.outcei = 25;
    d.zrhx = &zrhx;
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeString), &d, kSentinel), kSentinel);
    EXPECT_EQ(valueLines(), (std::vector<std::string>{
                                at("101", "curlen=12 maxlen=12 alloclen=12"),
                                at("103", "s=" + hex8(units) + " outcei=25 pool=00000000 zrhx=" + hex8(&zrhx)),
                                at("119", "s[ 0]: 3040 3041 3042 3043 3044 3045 3046 3047 3048 3049"),
                                at("119", "s[10]: 304a 304b"),
                            }));
}

TEST_F(TraceValues, ObjectsAndVariableInfos) {
    // Stands in for an object; its address is printed and its content does not matter. Objects and
    // variable infos take one slot, and a null pointer there is written as NULL.
    int object = 0;
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeObj), &object, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeObj), nullptr, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeVarinfo), &object, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeVarinfo), nullptr, kSentinel), kSentinel);
    auto all = written();
    EXPECT_EQ(all[2], at("360", "val=0x" + hex16(&object)));
    EXPECT_EQ(all[5], at("358", "val=NULL"));
    EXPECT_EQ(all[8], at("375", "val=0x" + hex16(&object)));
    EXPECT_EQ(all[11], at("373", "val=NULL"));
}

TEST_F(TraceValues, OtherTypesTakeNoSlots) {
    // The sentinel directly follows the symbol here, so a type that wrongly took a slot would
    // swallow it.
    for (uint32_t type : {0u, 5u, 6u, 12u, 14u, 22u, 26u, 28u, 30u, 32u, 34u, 99u}) {
        SCOPED_TRACE(type);
        recorder(kSlot).clear();
        EXPECT_EQ(trace(3, symbol(type), kSentinel), kSentinel);
        EXPECT_EQ(valueLines(), std::vector<std::string>{at("449", "unrecognized type: " + std::to_string(type))});
    }
}

TEST_F(TraceValues, DisabledLinesStillTakeTheirSlots) {
    recorder(kSlot).setThresholds(4, 0);
    int16_t small = 3;
    tagZRRK_DATE_STRUCT date{2000, 1, 1};
    uint8_t byte = 1;
    ZRHXC_CHARSTRING d{};
    d.curlen = 1;
    d.s = &byte;
    // Covers the kinds of slot: a value with its indicator, a pointer with its indicator, a
    // descriptor alone and, for the decimal, none. The slots must be taken even though threshold 4
    // shuts out the lines.
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeInt), 1, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeSmallInt, ZRHX_SYM_BYREF), &small, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDouble), 1.0, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDate), &date, 0, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeBinary), &d, kSentinel), kSentinel);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeDec), kSentinel), kSentinel);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(recorder(kSlot).formats().size(), 0u) << "no message is made for a disabled line";
}

TEST_F(TraceValues, WithThresholds0TheHostIsAskedForEachLine) {
    int asked = 0;
    // The callback is asked once each for the name, flags and value lines. Refusing the second
    // drops the flags line alone and leaves the other two.
    recorder(kSlot).setEnabled([&](int32_t level) {
        EXPECT_EQ(level, 3);
        return ++asked != 2;  // the flags line is not wanted
    });
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeInt), 9, 0, kSentinel), kSentinel);
    EXPECT_EQ(texts(recorder(kSlot)), (std::vector<std::string>{"name=v type=Int kind=Var", "val=9 ind=0"}));
    EXPECT_EQ(asked, 3);
}

TEST_F(TraceValues, NoLoggerTakesNothing) {
    // Without a logger the list must not be touched, so even a null list pointer is acceptable.
    va_list* none = nullptr;
    zrhxTraceValue(nullptr, 3, symbol(ZRHX_TypeInt), none);
    auto call = [&](const zrhxSymbol* s, ...) {
        va_list list;
        va_start(list, s);
        zrhxTraceValue(nullptr, 3, s, &list);
        int64_t next = va_arg(list, int64_t);
        va_end(list);
        return next;
    };
    // The sentinel stands where the integer's value would be, so reading it back shows that no
    // slot was taken.
    EXPECT_EQ(call(symbol(ZRHX_TypeInt), kSentinel, 0), kSentinel);
}

TEST_F(TraceValues, ANullMessageWritesNothingForItsLine) {
    // Three messages are asked for and none is made, so nothing is written; the value's slots are
    // taken all the same.
    recorder(kSlot).failFormats(true);
    EXPECT_EQ(trace(3, symbol(ZRHX_TypeInt), 9, 0, kSentinel), kSentinel);
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(recorder(kSlot).formats().size(), 3u);
}

}  // namespace
}  // namespace diagtest
