// The column-description builder's test bench: source lists made from rows,
// an owner whose pool is the test's own, and a recording sink. Every test
// ends by handing each record of the list back to the owner's pool, which
// must then hold nothing: the builder made exactly the records it describes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "codegen/column_desc.h"
#include "hx3/binding.h"
#include "kernel/kernel.h"
#include "logging/recording_sink.h"
#include "strings/kernel_global.h"

namespace columntest {

// One source entry as a test writes it.
struct Row {
    uint32_t kind;
    std::u16string name;
    int32_t sqlType = 0;
    int32_t columnKind = 0;
    std::u16string label = u"";
    void* userPointer = nullptr;
    int64_t size = 0;
    int32_t extra = 0;
};

inline int64_t sx(uint32_t status) { return static_cast<int64_t>(static_cast<int32_t>(status)); }

inline std::u16string text(const char16_t* t) { return t ? std::u16string(t) : u"<null>"; }

class ColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        hx3::setKernel(kernel.table());
        pool = kernel.createPool("column owner");
        owner.pool = pool;
    }

    void TearDown() override {
        kernel.failAllocation(0);
        if (releaseList) {
            freeRecords(owner.columns);
            if (owner.userPointers) zrPoolFree(pool, owner.userPointers);
            EXPECT_EQ(kernel.liveBlocks(pool), 0u) << "records beyond those of the list";
        }
        EXPECT_EQ(kernel.refusedPointers(), 0u);
        zrRelease(pool);
        hx3::setKernel(nullptr);
    }

    // The entries of the rows, then the end entry; kept until the test ends.
    const zrhxColumnSource* sources(const std::vector<Row>& rows) {
        auto& list = lists_.emplace_back();
        for (const Row& row : rows) {
            const std::u16string& name = texts_.emplace_back(row.name);
            const std::u16string& label = texts_.emplace_back(row.label);
            zrhxColumnSource entry{};
            entry.kind = row.kind;
            entry.name = name.data();
            entry.nameLength = static_cast<int32_t>(name.size());
            entry.sqlType = row.sqlType;
            entry.columnKind = row.columnKind;
            entry.label = label.c_str();
            entry.userPointer = row.userPointer;
            entry.size = row.size;
            entry.extra = row.extra;
            list.push_back(entry);
        }
        list.push_back(zrhxColumnSource{});
        return list.data();
    }

    uint32_t build(const std::vector<Row>& rows, bool withSink = true) {
        return zrhxBuildColumnList(&owner, sources(rows), withSink ? sink.handle() : nullptr);
    }

    std::vector<zrhxColumnDesc*> columns() const {
        std::vector<zrhxColumnDesc*> out;
        for (zrhxColumnDesc* c = owner.columns; c; c = c->next) out.push_back(c);
        return out;
    }
    static std::vector<zrhxColumnSubDesc*> subItems(const zrhxColumnDesc* column) {
        std::vector<zrhxColumnSubDesc*> out;
        for (zrhxColumnSubDesc* s = column->subItems; s; s = s->next) out.push_back(s);
        return out;
    }

    // Codes and arguments of the sink's messages, all at level 4.
    std::vector<uint32_t> sinkCodes() const {
        for (int32_t level : sink.levels()) EXPECT_EQ(level, 4);
        return sink.log().codes();
    }
    std::vector<zrhost::Message> sinkMessages() const { return sink.log().messages(); }

    // Cleared by a test whose list cannot be walked (a failed build): the
    // pool's release takes its records.
    bool releaseList = true;

    zrhost::Kernel kernel;
    zrhost::RecordingSink sink;
    zrPool* pool = nullptr;
    zrhxColumnOwner owner{};

private:
    void freeRecords(zrhxColumnDesc* column) {
        while (column) {
            zrhxColumnDesc* next = column->next;
            for (zrhxColumnSubDesc* s = column->subItems; s;) {
                zrhxColumnSubDesc* after = s->next;
                EXPECT_EQ(zrPoolFree(pool, s->name), 0u);
                EXPECT_EQ(zrPoolFree(pool, s), 0u);
                s = after;
            }
            EXPECT_EQ(zrPoolFree(pool, column->name), 0u);
            EXPECT_EQ(zrPoolFree(pool, column->label), 0u);
            EXPECT_EQ(zrPoolFree(pool, column), 0u);
            column = next;
        }
    }

    std::deque<std::vector<zrhxColumnSource>> lists_;
    std::deque<std::u16string> texts_;
};

}  // namespace columntest
