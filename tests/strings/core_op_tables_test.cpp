// The two operation tables: the same operation in every slot but 0, 3 and
// 25, empty slots 53 to 55, and the slots whose operations are still to be
// built. That list may only shrink.
#include <set>

#include "string_fixture.h"
#include "strings/pending_ops.h"

namespace strtest {
namespace {

// Slots that may still be pending: remove a slot here when it is built.
const std::set<size_t> kMayBePending = {};

// Only a parameter of exactly the type _HX3String* receives the string. Every other type, a
// pointer to a const string included, gets its zero value, so this is fit only for operations that
// do not use their other arguments.
template <typename T>
T argumentFor(_HX3String* s) {
    if constexpr (std::is_same_v<T, _HX3String*>) {
        return s;
    } else {
        return T{};
    }
}

// Deduces the parameter list from the function pointer and makes one argument for each. The result
// is widened to int64_t, with its sign if R is signed and without if it is unsigned.
template <typename R, typename... A>
int64_t callWith(R (*fn)(A...), _HX3String* s) {
    return static_cast<int64_t>(fn(argumentFor<A>(s)...));
}
// A function that ends in an ellipsis has a different type and needs its own overload. Only the
// named parameters are passed.
template <typename R, typename... A>
int64_t callWith(R (*fn)(A..., ...), _HX3String* s) {
    return static_cast<int64_t>(fn(argumentFor<A>(s)...));
}

// Gives operations of different signatures one common shape, so that a single loop can call them
// all.
struct Slot {
    size_t index;
    bool pending;
    int64_t (*call)(const HX3StringOps& table, _HX3String* s);
};

// A slot counts as pending when the multi-byte table holds the same pointer as the table of
// pending operations. The lambda captures nothing and takes the table as a parameter, since only
// then does it convert to the plain function pointer in Slot.
#define SLOT(n, member)                                                                                  \
    Slot {                                                                                               \
        n, HX3StringOpsMBCS.member == hx3::pendingOperations().member,                                   \
            [](const HX3StringOps& table, _HX3String* s) { return callWith(table.member, s); }          \
    }

// Leaves out slots 0 to 3, 24 to 26, 28 and 29, which TheCoreSlotsAreBuilt checks, and the empty
// slots 53 to 55. A slot number here must match the member's place in the table, because the
// report is compared with slotName of that number.
std::vector<Slot> slots() {
    return {SLOT(4, assignCStr),    SLOT(5, assignCStrCei),  SLOT(6, assignNStr),     SLOT(7, assignDouble),
            SLOT(8, assignInt64),   SLOT(9, assignDecimal),  SLOT(10, assignDate),    SLOT(11, assignTime),
            SLOT(12, assignTimeStamp), SLOT(13, toCStr),     SLOT(14, toNStr),        SLOT(15, toDouble),
            SLOT(16, toInt64),      SLOT(17, toDecimal),     SLOT(18, assign),        SLOT(19, transcode),
            SLOT(20, cat),          SLOT(21, catStrip),      SLOT(22, catVA),         SLOT(23, repeat),
            SLOT(27, maxBytesPerChar), SLOT(30, assignBytes), SLOT(31, assignWide),   SLOT(32, assignHostStr),
            SLOT(33, toBytes),      SLOT(34, toWide),        SLOT(35, toHostStr),     SLOT(36, numChars),
            SLOT(37, trimLen),      SLOT(38, trimNumChars),  SLOT(39, subStr),        SLOT(40, replaceSubStr),
            SLOT(41, compare),      SLOT(42, like),          SLOT(43, equal),         SLOT(44, strip),
            SLOT(45, justify),      SLOT(46, justifyInPlace), SLOT(47, lower),        SLOT(48, upper),
            SLOT(49, reverse),      SLOT(50, streamBegin),   SLOT(51, streamAppend),  SLOT(52, streamEnd)};
}

#undef SLOT

const void* const* words(const HX3StringOps& table) {
    // Reads the table as an array, which holds only while it consists of nothing but pointer-sized
    // members in slot order.
    return reinterpret_cast<const void* const*>(&table);
}

class OpTablesTest : public StringTest {};

TEST_F(OpTablesTest, TheTablesDifferOnlyInSlots035And25) {
    const void* const* sbcs = words(HX3StringOpsSBCS);
    const void* const* mbcs = words(HX3StringOpsMBCS);
    for (size_t slot = 0; slot < hx3::kStringSlots; ++slot) {
        SCOPED_TRACE(slot);
        if (slot >= 53) {
            EXPECT_EQ(sbcs[slot], nullptr);
            EXPECT_EQ(mbcs[slot], nullptr);
        } else if (slot == 0 || slot == 3 || slot == 25) {
            EXPECT_NE(sbcs[slot], mbcs[slot]);
        } else {
            EXPECT_EQ(sbcs[slot], mbcs[slot]);
            EXPECT_NE(sbcs[slot], nullptr);
        }
    }
    // The loop compares the tables only with each other and would pass if the two were swapped.
    // These named functions tie single slots to the right table and member.
    EXPECT_EQ(HX3StringOpsSBCS.validate, HX3StrValidateSBCS);
    EXPECT_EQ(HX3StringOpsMBCS.setMissing, HX3StrSetMissingMBCS);
    EXPECT_EQ(HX3StringOpsSBCS.blankPad, HX3StrBlankPadSBCS);
    EXPECT_EQ(HX3StringOpsMBCS.reserve, HX3StrReserve);
    EXPECT_EQ(HX3StringOpsMBCS.byteEstimate, HX3StrByteEstimate);
}

TEST_F(OpTablesTest, TheCoreSlotsAreBuilt) {
    // These are the slots that slots() does not list, so the two tests together cover every slot
    // below 53.
    for (size_t slot : {0, 1, 2, 3, 24, 25, 26, 28, 29}) {
        const void* own = words(HX3StringOpsMBCS)[slot];
        EXPECT_NE(own, words(hx3::pendingOperations())[slot]) << slot;
    }
}

TEST_F(OpTablesTest, OnlySlotsStillToBeBuiltArePendingAndEachNamesItself) {
    _HX3String* s = holding(kUtf8, 20, HX3STR_VARYING, "abc");
    std::vector<size_t> pending;
    for (const Slot& slot : slots()) {
        SCOPED_TRACE(slot.index);
        if (!slot.pending) continue;
        pending.push_back(slot.index);
        // With kMayBePending empty, a single pending slot fails here, which catches an operation
        // that was built and then lost from the table.
        EXPECT_TRUE(kMayBePending.count(slot.index)) << "slot " << slot.index << " went back to pending";
        clearLog();
        EXPECT_EQ(slot.call(HX3StringOpsMBCS, s), slot.index == 27 ? static_cast<int32_t>(0x803FC003) : 0x803FC003);
        auto m = messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, 0x817FF410u);
        // Each pending operation reports its own slot name, so one wired into the wrong slot is
        // noticed.
        EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{t(hx3::slotName(slot.index)), i(sx(0x803FC003))}));
    }
    std::string list;
    for (size_t n : pending) list += std::to_string(n) + " ";
    // Printed even when the test passes, to show in the log what is left to build.
    std::cout << "[ pending  ] slots " << list << "\n";
    // Calling pending operations must not have touched the string.
    EXPECT_EQ(value(s), "abc");
}

}  // namespace
}  // namespace strtest
