// Every one of the 65,536 units through each case function: without
// national-language services against the Unicode data that the tables come
// from (read here through ICU, cut back to the characters of that version),
// with them against ICU directly.
#include <map>
#include <numeric>

#include "chars_fixture.h"

namespace charstest {
namespace {

class CharsCaseSweep : public CharsTest {};

bool inCaseBlocks(uint32_t c) {
    return c <= 0x02FF || (c >= 0x0380 && c <= 0x05FF) || (c >= 0x1080 && c <= 0x10FF) ||
           (c >= 0x1E00 && c <= 0x1FFF) || (c >= 0x2100 && c <= 0x217F) ||
           (c >= 0x2480 && c <= 0x24FF) || (c >= 0xFF00 && c <= 0xFF7F);
}

// The older simple mapping: ICU's, between characters that existed before 3.0
// and inside the table's blocks, with the older data's departures.
char16_t olderMapping(uint32_t c, UChar32 (*icu)(UChar32), const std::map<uint32_t, uint32_t>& own) {
    if (auto it = own.find(c); it != own.end()) return static_cast<char16_t>(it->second);
    const uint32_t target = static_cast<uint32_t>(icu(static_cast<UChar32>(c)));
    if (target == c || target > 0xFFFF || !inCaseBlocks(c) || !assignedBefore(c, 3) ||
        !assignedBefore(target, 3))
        return static_cast<char16_t>(c);
    return static_cast<char16_t>(target);
}

std::map<uint32_t, uint32_t> olderUpper() {
    std::map<uint32_t, uint32_t> own{{0x0258, 0x018E}};
    // No mapping in the older data, or none that the tables can reach.
    for (uint32_t c : {0x00B5, 0x0131, 0x01DD, 0x0256, 0x0275, 0x0280, 0x03C2, 0x03D0, 0x03D1,
                       0x03D5, 0x03D6, 0x03F0, 0x03F1, 0x03F2, 0x1E9B, 0x1FBE})
        own[c] = c;
    return own;
}

std::map<uint32_t, uint32_t> olderLower() {
    std::map<uint32_t, uint32_t> own{{0x018E, 0x0258}};
    for (uint32_t c = 0x10A0; c <= 0x10C5; ++c) own[c] = c + 0x30;
    for (uint32_t c : {0x0130, 0x0189, 0x019F, 0x01A6, 0x2126, 0x212A, 0x212B}) own[c] = c;
    return own;
}

std::u16string allUnits() {
    std::u16string text(0x10000, u'\0');
    std::iota(text.begin(), text.end(), char16_t{0});
    return text;
}

TEST_F(CharsCaseSweep, WithoutServicesEveryUnitFollowsTheOlderMapping) {
    const auto upper = olderUpper();
    const auto lower = olderLower();
    const std::u16string upped = mappedText(zrWUpper, allUnits());
    const std::u16string lowered = mappedText(zrWLower, allUnits());
    int upperChanges = 0, lowerChanges = 0;
    for (uint32_t c = 0; c < 0x10000; ++c) {
        ASSERT_EQ(upped[c], olderMapping(c, u_toupper, upper)) << "U+" << std::hex << c;
        ASSERT_EQ(lowered[c], olderMapping(c, u_tolower, lower)) << "U+" << std::hex << c;
        upperChanges += upped[c] != c;
        lowerChanges += lowered[c] != c;
    }
    EXPECT_EQ(upperChanges, 665);
    EXPECT_EQ(lowerChanges, 702);
    EXPECT_EQ(nls.calls(), 0);
}

TEST_F(CharsCaseSweep, WithServicesEveryUnitAboveAsciiGoesToThem) {
    withServices();
    const std::u16string upped = mappedText(zrWUpper, allUnits());
    const std::u16string lowered = mappedText(zrWLower, allUnits());
    for (uint32_t c = 0; c < 0x10000; ++c) {
        const bool ascii = c < 0x80;
        const char16_t up = ascii ? (c >= 'a' && c <= 'z' ? c - 32 : c) : u_toupper(c);
        const char16_t low = ascii ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : u_tolower(c);
        ASSERT_EQ(upped[c], up) << "U+" << std::hex << c;
        ASSERT_EQ(lowered[c], low) << "U+" << std::hex << c;
    }
    EXPECT_EQ(nls.upperCalls, 0x10000 - 0x80);
    EXPECT_EQ(nls.lowerCalls, 0x10000 - 0x80);
    EXPECT_EQ(nls.classCalls, 0);
}

// Case classes as ICU builds them from the 9.0 relations: simple upper and
// lower case, simple case folding and the Turkic folding; a unit without a
// relation of its own stays.
struct CaseClasses {
    std::vector<uint32_t> parent;
    std::vector<bool> related;

    CaseClasses() : parent(0x10000), related(0x10000, false) {
        std::iota(parent.begin(), parent.end(), 0u);
        for (uint32_t c = 0; c < 0x10000; ++c) {
            if (!assignedIn9(c)) continue;
            const UChar32 images[] = {u_toupper(c), u_tolower(c),
                                      u_foldCase(c, U_FOLD_CASE_DEFAULT),
                                      u_foldCase(c, U_FOLD_CASE_EXCLUDE_SPECIAL_I)};
            for (UChar32 image : images) {
                const auto t = static_cast<uint32_t>(image);
                if (t == c || t > 0xFFFF || !assignedIn9(t)) continue;
                related[c] = true;
                parent[root(c)] = root(t);
            }
        }
    }
    uint32_t root(uint32_t c) {
        while (parent[c] != c) c = parent[c] = parent[parent[c]];
        return c;
    }
    std::pair<std::vector<char16_t>, std::vector<char16_t>> smallestAndLargest() {
        std::vector<uint32_t> low(0x10000, 0xFFFF), high(0x10000, 0);
        for (uint32_t c = 0; c < 0x10000; ++c) {
            const uint32_t r = root(c);
            low[r] = std::min(low[r], c);
            high[r] = std::max(high[r], c);
        }
        std::vector<char16_t> smallest(0x10000), largest(0x10000);
        for (uint32_t c = 0; c < 0x10000; ++c) {
            smallest[c] = static_cast<char16_t>(related[c] ? low[root(c)] : c);
            largest[c] = static_cast<char16_t>(related[c] ? high[root(c)] : c);
        }
        return {smallest, largest};
    }
};

TEST_F(CharsCaseSweep, StaticMappingsGiveTheEndsOfEachCaseClass) {
    auto [smallest, largest] = CaseClasses().smallestAndLargest();
    withServices();  // never asked
    const std::u16string upped = mappedText(zrWUpperStatic, allUnits());
    const std::u16string lowered = mappedText(zrWLowerStatic, allUnits());
    for (uint32_t c = 0; c < 0x10000; ++c) {
        ASSERT_EQ(upped[c], smallest[c]) << "U+" << std::hex << c;
        ASSERT_EQ(lowered[c], largest[c]) << "U+" << std::hex << c;
    }
    EXPECT_EQ(nls.calls(), 0);
}

}  // namespace
}  // namespace charstest
