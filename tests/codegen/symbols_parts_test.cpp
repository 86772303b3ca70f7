// Part lists of objects, the last node of linked lists and the current frame.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "codegen/part_lists.h"
#include "zr/zrstring.h"

namespace {

// An object whose parts are host string objects of the given kinds, in order.
class PartObject {
public:
    // A negative length stores the part as a NUL-terminated text.
    void add(int32_t kind, const std::u16string& text, int64_t length = 0) {
        // Nodes point to parts and parts point into texts. A deque keeps its elements in place
        // when it grows at the end; a vector could move them and leave those pointers dangling.
        texts_.push_back(text);
        zrStringObject& part = parts_.emplace_back();
        part.text = texts_.back().data();
        // A negative length is stored as it is and marks the text as NUL-terminated. Any other
        // argument is ignored in favour of the real size of the text.
        part.length = length < 0 ? length : static_cast<int64_t>(text.size());
        zrhxPartNode& node = nodes_.emplace_back();
        node.kind = kind;
        node.part = &part;
        // Links the new node behind the previous one, so the list keeps the order of the calls.
        if (nodes_.size() > 1) nodes_[nodes_.size() - 2].next = &node;
        record_.parts = &nodes_.front();
    }
    const zrhxObjectHandle* handle() const { return &handle_; }
    const char16_t* firstText() const { return parts_.front().text; }

private:
    std::deque<std::u16string> texts_;
    std::deque<zrStringObject> parts_;
    std::deque<zrhxPartNode> nodes_;
    zrhxPartObject record_{};
    // Holds the address of this object's own record, so a copied PartObject would still lead to
    // the parts of the original.
    zrhxObjectHandle handle_{&record_};
};

// Narrows each unit to a char for failure messages, which is enough for the ASCII texts used here.
std::string show(const std::u16string& t) { return std::string(t.begin(), t.end()); }

// Turns a null pointer into a visible marker, so that a missing part and an empty one compare as
// different.
std::u16string text(const char16_t* t, int64_t n) {
    return t ? std::u16string(t, static_cast<size_t>(n)) : u"<null>";
}

// The kinds are mixed and repeated, so an answer taken from the head of the list, or from the last
// match, would be wrong.
TEST(SymbolsParts, TheFirstPartOfEachKind) {
    PartObject object;
    object.add(4, u"four");
    object.add(3, u"three");
    object.add(1, u"'quoted'");
    object.add(2, u"second");
    object.add(3, u"later three");
    object.add(1, u"'later one'");
    object.add(2, u"later two");

    EXPECT_EQ(text(zrhxPart2Text(object.handle()), zrhxPart2Len(object.handle())), u"second");
    EXPECT_EQ(text(zrhxPart3Text(object.handle()), zrhxPart3Len(object.handle())), u"three");
    // The part has 8 units with its apostrophes; the inner text starts one unit in and is 6 long.
    EXPECT_EQ(zrhxPart1InnerLen(object.handle()), 6);
    EXPECT_EQ(text(zrhxPart1InnerText(object.handle()), 6), u"quoted");
}

// Kinds 0 and 5 are asked for by none of the calls, so the whole list is walked without a match.
// An empty list, a null record and a null handle must end the same way: null text, length 0.
TEST(SymbolsParts, NoPartOfTheKind) {
    PartObject object;
    object.add(0, u"zero");
    object.add(5, u"five");
    EXPECT_EQ(zrhxPart2Text(object.handle()), nullptr);
    EXPECT_EQ(zrhxPart2Len(object.handle()), 0);
    EXPECT_EQ(zrhxPart3Text(object.handle()), nullptr);
    EXPECT_EQ(zrhxPart3Len(object.handle()), 0);
    EXPECT_EQ(zrhxPart1InnerText(object.handle()), nullptr);
    EXPECT_EQ(zrhxPart1InnerLen(object.handle()), 0);

    zrhxPartObject empty{};
    const zrhxObjectHandle handle{&empty};
    EXPECT_EQ(zrhxPart2Text(&handle), nullptr);
    EXPECT_EQ(zrhxPart3Len(&handle), 0);
    const zrhxObjectHandle noRecord{nullptr};
    EXPECT_EQ(zrhxPart2Text(&noRecord), nullptr);
    EXPECT_EQ(zrhxPart1InnerLen(nullptr), 0);
}

// Taking off two apostrophes would give -1 for a part of one unit and -2 for an empty one; both
// must come out as 0. The text pointer still has to be non-null, or the comparison would see the
// null marker.
TEST(SymbolsParts, ShortKindOneParts) {
    struct {
        std::u16string part;
        std::u16string inner;
    } cases[] = {{u"''", u""}, {u"'", u""}, {u"", u""}, {u"'a'", u"a"}};
    for (const auto& c : cases) {
        PartObject object;
        object.add(1, c.part);
        const int64_t n = zrhxPart1InnerLen(object.handle());
        EXPECT_GE(n, 0) << "length never below 0";
        EXPECT_EQ(text(zrhxPart1InnerText(object.handle()), n), c.inner);
    }
}

TEST(SymbolsParts, NulTerminatedPartsAreMeasuredByTheirTerminator) {
    struct {
        int32_t kind;
        std::u16string part;
        std::u16string answer;  // kinds 2 and 3: the whole text; kind 1: the inner text
    } cases[] = {
        {2, u"second", u"second"}, {3, u"three", u"three"}, {2, u"", u""},
        {1, u"'quoted'", u"quoted"}, {1, u"''", u""}, {1, u"'", u""}, {1, u"", u""},
    };
    for (const auto& c : cases) {
        // Two different negative values show that the sign alone selects measuring by the
        // terminator.
        for (int64_t stored : {int64_t{-1}, int64_t{-7}}) {
            PartObject object;
            object.add(c.kind, c.part, stored);
            const zrhxObjectHandle* h = object.handle();
            if (c.kind == 1) {
                const int64_t n = zrhxPart1InnerLen(h);
                EXPECT_GE(n, 0) << show(c.part);
                EXPECT_EQ(text(zrhxPart1InnerText(h), n), c.answer) << show(c.part);
                if (!c.part.empty()) {
                    // The inner text points into the stored part, one unit on, and is no copy. An
                    // empty part is left out because one unit on would lie past its terminator.
                    EXPECT_EQ(zrhxPart1InnerText(h), object.firstText() + 1);
                }
            } else {
                const char16_t* t = c.kind == 2 ? zrhxPart2Text(h) : zrhxPart3Text(h);
                const int64_t n = c.kind == 2 ? zrhxPart2Len(h) : zrhxPart3Len(h);
                EXPECT_EQ(n, static_cast<int64_t>(c.part.size())) << show(c.part);
                EXPECT_EQ(text(t, n), c.answer);
            }
        }
    }
}

// The function knows nothing of this local struct, so it can only follow the pointer at the very
// start of each node.
TEST(SymbolsParts, ListLastFollowsTheFirstField) {
    struct Node {
        Node* next;
        int value;
    };
    Node c{nullptr, 3}, b{&c, 2}, a{&b, 1};
    EXPECT_EQ(zrhxListLast(&a), &c);
    EXPECT_EQ(zrhxListLast(&c), &c);
    EXPECT_EQ(zrhxListLast(nullptr), nullptr);

    // The chain of enclosing scopes is such a list.
    zrhxSymbolTable outermost{}, middle{&outermost, nullptr, nullptr, 0, 0},
        inner{&middle, nullptr, nullptr, 0, 0};
    // Holds only while the enclosing pointer stays the first member of zrhxSymbolTable; moving it
    // would break this walk.
    EXPECT_EQ(zrhxListLast(&inner), &outermost);
}

TEST(SymbolsParts, CurrentFrameIsTheLastInUse) {
    zrhxFrame frames[3]{};
    zrhxGcb gcb{};
    gcb.frames = frames;
    for (int32_t depth = 1; depth <= 3; ++depth) {
        gcb.frameDepth = depth;
        // The depth is a count, not an index: at depth 3 the current frame is frames[2].
        EXPECT_EQ(zrhxGetCurrentFrame(&gcb), &frames[depth - 1]);
    }
    // With a depth of 0 or below there is no frame, and the index depth - 1 must not be used. The
    // array is still valid here, so the depth alone decides.
    gcb.frameDepth = 0;
    EXPECT_EQ(zrhxGetCurrentFrame(&gcb), nullptr);
    gcb.frameDepth = -1;
    EXPECT_EQ(zrhxGetCurrentFrame(&gcb), nullptr);
    gcb.frames = nullptr;
    gcb.frameDepth = 1;
    EXPECT_EQ(zrhxGetCurrentFrame(&gcb), nullptr);
    EXPECT_EQ(zrhxGetCurrentFrame(nullptr), nullptr);
}

}  // namespace
