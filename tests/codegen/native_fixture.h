// Native method tables for the resolvers and invokers: a running program
// with zrstring, the file-output extension, the stand-in C-compilation
// service (which really compiles the wrappers) and a method resolver that
// knows the test's functions. Rows are added with their name, signature,
// return type, parameter slots and classes. At the end every unit must be
// ended, every stream released and every string object and block gone.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "call_args_fixture.h"
#include "cc/cc_service.h"
#include "codegen/native_invoke.h"
#include "codegen/native_resolve.h"
#include "codegen/wrapper_source.h"
#include "fileio/file_output.h"

namespace nativetest {

inline constexpr char16_t kDefaultClass[] = u"DEFAULT";

// One parameter slot: type and passing flags.
struct Slot {
    uint32_t type;
    uint32_t flags = 0;
};

class NativeTest : public callargstest::CallArgsTest {
protected:
    void SetUp() override {
        CallArgsTest::SetUp();
        files.install();
        rowPool = kernel.createPool("method rows");
        program.globalBlock()->ccService = cc.service();
    }

    void TearDown() override {
        gcb()->nativeMethods = nullptr;
        for (zrhxCallArgs* list : lists) zrhxCallArgsDestroy(list);
        for (zrStringObject* o : rowObjects) zrRelease(o);
        EXPECT_EQ(cc.liveUnits(), 0) << "code units not ended";
        EXPECT_EQ(files.liveStreams(), 0) << "streams not released";
        EXPECT_EQ(files.releasedOpen(), 0) << "streams released open";
        program.globalBlock()->ccService = nullptr;
        program.globalBlock()->wrapperModules = nullptr;
        zrRelease(rowPool);
        CallArgsTest::TearDown();
    }

    // Adds a row; its number. The table is made by table().
    int32_t addRow(const std::u16string& name, const std::u16string& signature, int32_t returnType,
                   std::vector<Slot> slots = {}, std::vector<zrhxClassInfo*> classes = {},
                   void* method = nullptr) {
        RowPlan plan{name, signature, returnType, std::move(slots), std::move(classes), method};
        plans.push_back(std::move(plan));
        return static_cast<int32_t>(plans.size() - 1);
    }

    // Builds the table of the rows added and hangs it on the context.
    zrhxNativeMethodTable* table() {
        size_t words = (sizeof(zrhxNativeMethodTable) + plans.size() * sizeof(zrhxNativeMethodRow)) / 8;
        storage = std::make_unique<uint64_t[]>(words);
        auto* t = reinterpret_cast<zrhxNativeMethodTable*>(storage.get());
        t->resolver = methods.resolver();
        t->rowCount = static_cast<int32_t>(plans.size());
        t->defaultClassText = kDefaultClass;
        t->zrhx = program.globalBlock();
        signatures.resize(plans.size());
        for (size_t i = 0; i < plans.size(); ++i) {
            const RowPlan& plan = plans[i];
            zrhxNativeMethodRow* row = zrhxNativeMethodRowAt(t, static_cast<int32_t>(i));
            row->name = rowObject(plan.name);
            row->method = plan.method;
            signatures[i].text = rowObject(plan.signature);
            classNodes.emplace_back(plan.classes.size());
            std::vector<zrhxClassNode>& nodes = classNodes.back();
            for (size_t c = 0; c < nodes.size(); ++c) {
                nodes[c].classInfo = plan.classes[c];
                nodes[c].next = c + 1 < nodes.size() ? &nodes[c + 1] : nullptr;
            }
            signatures[i].firstClass = nodes.empty() ? nullptr : &nodes.front();
            signatures[i].lastClass = nodes.empty() ? nullptr : &nodes.back();
            row->signature = &signatures[i];
            row->returnType = plan.returnType;
            row->paramCount = static_cast<int32_t>(plan.slots.size());
            params.push_back(std::make_unique<zrhxCallArg[]>(plan.slots.size() + 1));
            for (size_t p = 0; p < plan.slots.size(); ++p) {
                params.back()[p].type = plan.slots[p].type;
                params.back()[p].flags = plan.slots[p].flags;
            }
            row->params = params.back().get();
        }
        gcb()->nativeMethods = t;
        return t;
    }

    zrhxNativeMethodRow* row(int32_t number) {
        return zrhxNativeMethodRowAt(reinterpret_cast<zrhxNativeMethodTable*>(storage.get()), number);
    }

    // A list that the fixture destroys at the end.
    zrhxCallArgs* list() {
        zrhxCallArgs* l = zrhxCallArgsCreate(gcb());
        lists.push_back(l);
        return l;
    }

    // The method handle of a function: the resolver gives the function back.
    template <typename F>
    void* method(F* function) {
        handles.push_back(std::make_unique<int>(0));
        void* entry = nullptr;
        static_assert(sizeof entry == sizeof function);
        std::memcpy(&entry, &function, sizeof entry);
        methods.add(handles.back().get(), entry);
        return handles.back().get();
    }

    // A pointer as "%P" spells it.
    static std::string hex(const void* address) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
        return digits;
    }
    static std::string at(const zrhxCallArg* slot, size_t offset) {
        return hex(reinterpret_cast<const unsigned char*>(slot) + offset);
    }

    std::string lastSource() const {
        std::vector<zrhost::CcService::UnitRecord> units = cc.units();
        return units.empty() ? std::string() : units.back().source;
    }

    zrhost::FileOutput files{kernel};
    zrhost::CcService cc;
    zrhost::MethodResolver methods;
    zrPool* rowPool = nullptr;

private:
    struct RowPlan {
        std::u16string name;
        std::u16string signature;
        int32_t returnType;
        std::vector<Slot> slots;
        std::vector<zrhxClassInfo*> classes;
        void* method;
    };

    zrStringObject* rowObject(const std::u16string& text) {
        zrStringObject* o = strings.create(rowPool, text.data(), static_cast<int64_t>(text.size()));
        rowObjects.push_back(o);
        return o;
    }

    std::vector<RowPlan> plans;
    std::unique_ptr<uint64_t[]> storage;
    std::vector<zrhxCallSignature> signatures;
    std::vector<std::vector<zrhxClassNode>> classNodes;
    std::vector<std::unique_ptr<zrhxCallArg[]>> params;
    std::vector<std::unique_ptr<int>> handles;
    std::vector<zrStringObject*> rowObjects;
    std::vector<zrhxCallArgs*> lists;
};

}  // namespace nativetest
