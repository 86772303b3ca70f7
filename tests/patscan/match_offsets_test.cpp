// match(subject, offset) far into long subjects: the positions stay right
// however the value changes between calls, and a loop over every match finds
// each one.
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "find_fixture.h"

namespace zrtest {
namespace {

std::string times(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Two texts of the same byte length with the one "x" at different characters:
// 200 'é' then "x" then 300 'y' (the x is character 201), and 300 'y', "x",
// 200 'é' (character 301).
const std::string kAccentsFirst = times("\xC3\xA9", 200) + "x" + times("y", 300);
const std::string kAccentsLast = times("y", 300) + "x" + times("\xC3\xA9", 200);

struct Change {
    const char* name;
    bool fixed;  // CHAR: blank padding counts the characters of every value again
    void (*apply)(zrhost::Session& session, _HX3String* subject);
};

const Change kChanges[] = {
    {"reassigned", false, [](zrhost::Session& s, _HX3String* subject) { s.assign(subject, kAccentsLast, 20); }},
    {"reassigned, fixed length", true,
     [](zrhost::Session& s, _HX3String* subject) { s.assign(subject, kAccentsLast, 20); }},
    {"reassigned and counted", false,
     [](zrhost::Session& s, _HX3String* subject) {
         s.assign(subject, kAccentsLast, 20);
         uint64_t count = 0;
         subject->ops->numChars(subject, &count);
     }},
    {"reversed in place", false,
     [](zrhost::Session&, _HX3String* subject) { subject->ops->reverse(subject, subject); }},
};

TEST_F(FindTest, FarPositionsFollowTheValueAsItChanges) {
    ASSERT_EQ(construct("/x/"), 0u);
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        _HX3String* subject = text(kAccentsFirst, 20, change.fixed ? 4 * 501 : 0x7FFFFFFF, change.fixed);
        ASSERT_EQ(match(subject, 1), 201);
        ASSERT_EQ(match(subject, 150), 201);
        change.apply(session, subject);
        EXPECT_EQ(match(subject, 250), 301);
        EXPECT_EQ(matchPosition(u"getMatchStart"), 301);
        EXPECT_EQ(matchPosition(u"getMatchEnd"), 302);
        EXPECT_EQ(match(subject, 290), 301);
        EXPECT_EQ(match(subject, 302), -1);
        // And back again: the first text's x is found from before it.
        session.assign(subject, kAccentsFirst, 20);
        EXPECT_EQ(match(subject, 200), 201);
        EXPECT_EQ(status, 4);
    }
    EXPECT_TRUE(reports().empty());
}

// A long ASCII value matched near its end, then the same bytes' length of
// accented text: the count learnt from the first must not serve the second.
TEST_F(FindTest, AnAsciiValueReassignedWithAccentsIsCountedAgain) {
    ASSERT_EQ(construct("/x/"), 0u);
    _HX3String* subject = text(times("y", 700) + "x");
    ASSERT_EQ(match(subject), 701);
    ASSERT_EQ(match(subject, 600), 701);
    session.assign(subject, times("\xC3\xA9", 350) + "x", 20);
    EXPECT_EQ(match(subject), 351);
    EXPECT_EQ(match(subject, 300), 351);
    EXPECT_EQ(matchPosition(u"getMatchEnd"), 352);
    EXPECT_EQ(status, 4);
}

// A value on its creator's buffer and without a pool of its own may be
// rewritten by the creator directly (a record read into the same area): a
// search of it may take nothing from an earlier one.
TEST_F(FindTest, AValueItsCreatorRewritesDirectlyIsWalkedAgain) {
    ASSERT_EQ(construct("/x/"), 0u);
    std::vector<uint8_t> buffer(4 * kAccentsFirst.size());  // room for as many four-byte characters
    _HX3String subject{};
    HX3StrInit(session.program().globalBlock(), session.program().root(), 20, nullptr, buffer.data(), 0,
               static_cast<int64_t>(buffer.size()), static_cast<int64_t>(buffer.size()), HX3STR_VARYING,
               HX3STRINIT_SETMISSING, &subject);
    ASSERT_FALSE(subject.flags & HX3STR_OWNPOOL);
    ASSERT_EQ(session.assign(&subject, kAccentsFirst, 20), 0u);
    ASSERT_EQ(match(&subject, 1), 201);
    ASSERT_EQ(match(&subject, 150), 201);
    std::memcpy(buffer.data(), kAccentsLast.data(), kAccentsLast.size());
    EXPECT_EQ(match(&subject, 250), 301);
    EXPECT_EQ(matchPosition(u"getMatchEnd"), 302);
    std::memcpy(buffer.data(), kAccentsFirst.data(), kAccentsFirst.size());
    EXPECT_EQ(match(&subject, 200), 201);
    EXPECT_EQ(match(&subject, 202), -1);
    EXPECT_EQ(status, 4);
    subject.ops->release(&subject, 0);
}

// Loops of finds from later offsets over one value, against the same finds
// each on a value of its own that no earlier search has seen: random texts of
// ASCII, accented letters, four-byte characters and ill-formed bytes, with
// patterns that match empty, far apart and at every character.
TEST_F(FindTest, FindsFromLaterOffsetsAgreeWithFindsOnFreshValues) {
    const char* const pieces[] = {"a", "b", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xC3",
                                  "\xE2\x82", "\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
    const char* const patterns[] = {"/\xC3\xA9/", "/a*/", "/\\b/", "/(?<=\xE2\x82\xAC)./", "/b|\xF0\x9F\x98\x80/",
                                    "/\\X/"};
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    ASSERT_EQ(construct("/a/"), 0u);
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        ASSERT_EQ(parse(pattern), 0);
        for (int round = 0; round < 6; ++round) {
            std::string line;
            while (line.size() < 900) line += pieces[next() % std::size(pieces)];
            _HX3String* subject = text(line);
            std::vector<int64_t> offsets;
            for (int64_t offset = 1; offset < 700; offset += 1 + static_cast<int64_t>(next() % 40))
                offsets.push_back(offset);
            for (int64_t offset : offsets) {
                SCOPED_TRACE(offset);
                int64_t looped = match(subject, offset);
                int64_t loopedEnd = looped > 0 ? matchPosition(u"getMatchEnd") : 0;
                int64_t fresh = match(text(line), offset);
                int64_t freshEnd = fresh > 0 ? matchPosition(u"getMatchEnd") : 0;
                ASSERT_EQ(looped, fresh);
                ASSERT_EQ(loopedEnd, freshEnd);
            }
        }
    }
}

// Finds from a rising series of offsets over one value each, against where
// Perl finds the same (table made by tools/regex/offset_finds.pl).
TEST_F(FindTest, FindsFromLaterOffsetsAsPerlFindsThem) {
    std::ifstream table(ZR_OFFSET_FINDS);
    ASSERT_TRUE(table.good());
    ASSERT_EQ(construct("/a/"), 0u);
    std::string line, bytes;
    _HX3String* subject = nullptr;
    int checked = 0;
    while (std::getline(table, line)) {
        if (line.rfind("S ", 0) == 0) {
            bytes.clear();
            for (size_t i = 2; i + 1 < line.size(); i += 2)
                bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        } else if (line.rfind("P ", 0) == 0) {
            SCOPED_TRACE(line);
            ASSERT_EQ(parse(line.substr(2)), 0);
            subject = text(bytes);  // a new value for each pattern's loop
        } else {
            SCOPED_TRACE(line);
            std::istringstream fields(line);
            int64_t offset = 0, start = 0, end = 0;
            ASSERT_TRUE(fields >> offset >> start >> end);
            EXPECT_EQ(match(subject, offset), start ? start : -1);
            if (start) {
                EXPECT_EQ(matchPosition(u"getMatchEnd"), end);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(status, 4);
}

TEST_F(FindTest, ALoopOverEveryMatchFindsEachInTurn) {
    ASSERT_EQ(construct("/\xC3\xA9|z/"), 0u);
    // Accented letters among ASCII, some of them ill-formed bytes.
    std::string line;
    std::vector<int64_t> expected;
    int64_t chars = 0;
    for (int i = 0; i < 3000; ++i) {
        switch (i % 5) {
        case 0: line += "\xC3\xA9"; expected.push_back(chars + 1); break;
        case 1: line += "ab"; ++chars; break;
        case 2: line += "\xFF"; break;
        case 3: line += "z"; expected.push_back(chars + 1); break;
        default: line += "\xE2\x82\xAC"; break;
        }
        ++chars;
    }
    _HX3String* subject = text(line);
    std::vector<int64_t> found;
    for (int64_t offset = 1;;) {
        int64_t at = match(subject, offset);
        if (at <= 0) break;
        found.push_back(at);
        offset = at + 1;
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(status, 4);
}

}  // namespace
}  // namespace zrtest
