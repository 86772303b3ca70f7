// The extension object zrepcre: it makes regular-expression objects.
#include <atomic>
#include <new>

#include "regex/forced_results.h"
#include "regex/regex_host.h"
#include "regex/regex_object.h"

namespace zrhost::regex {
namespace {

// Status word of a failed create: the host's out-of-memory status.
constexpr uint32_t kCreateFailed = 0x803FC002;

// Counts fully made objects only: makeObject deletes a half-made one directly, without going
// through regexRelease.
std::atomic<size_t> liveRegexObjects{0};

// The pointer is the zrRegex that extensionCreate handed out; the cast holds because base sits at
// offset 0 of RegexObject.
uint32_t regexRelease(void* self) {
    delete static_cast<RegexObject*>(self);
    --liveRegexObjects;
    return 0;
}

constexpr zrRegexVt kRegexVt = {
    {regexRelease},  regexCompile,     regexCompileSubst, regexFind,       regexGroupText,
    regexGroupStart, regexGroupEnd,    regexGroupLength,  regexApply,      regexApplyTimes,
};

RegexObject* makeObject() {
    auto* object = new (std::nothrow) RegexObject;
    if (object == nullptr) return nullptr;
    object->base.vt = &kRegexVt;
    object->general = makeGeneralContext();
    // Without a general context both other pointers stay null, so the one check below covers all
    // three allocations.
    if (object->general) {
        object->compileContext = pcre2_compile_context_create(object->general);
        object->matchContext = pcre2_match_context_create(object->general);
    }
    if (object->compileContext == nullptr || object->matchContext == nullptr) {
        delete object;
        return nullptr;
    }
    // Going over a limit makes runMatch return ZREPCRE_LIMIT. The depth and heap limits bind only
    // the interpreter, since JIT code does not use them.
    pcre2_set_match_limit(object->matchContext, RegexHost::kMatchLimit);
    pcre2_set_depth_limit(object->matchContext, RegexHost::kDepthLimit);
    pcre2_set_heap_limit(object->matchContext, RegexHost::kHeapLimitKiB);
    ++liveRegexObjects;
    return object;
}

// base has to stay first: the factory hands out its address, and extensionRelease casts that back
// to the whole struct.
struct EngineExtension {
    zrepcreExtension base;
    Kernel* kernel;
};

uint32_t extensionRelease(void* self) {
    auto* extension = static_cast<EngineExtension*>(self);
    // The kernel pointer lives in the extension, so the release is noted before the delete.
    extension->kernel->noteRelease("zrepcre");
    delete extension;
    return 0;
}

zrRegex* extensionCreate(zrepcreExtension*, uint32_t* status, void*, const char*) {
    int64_t forced;
    // A forced result gives a null object whatever its code, even 0.
    if (takeForcedResult("create", &forced)) {
        if (status) *status = static_cast<uint32_t>(forced);
        return nullptr;
    }
    RegexObject* object = makeObject();
    if (status) *status = object ? 0 : kCreateFailed;
    return object ? &object->base : nullptr;
}

constexpr zrepcreVt kExtensionVt = {{extensionRelease}, extensionCreate};

}  // namespace

// Also runs for an object that makeObject gave up on, where any of the contexts may be null.
RegexObject::~RegexObject() {
    discardCompiled(this);
    span.release();
    rewritten.release();
    if (matchContext) pcre2_match_context_free(matchContext);
    if (compileContext) pcre2_compile_context_free(compileContext);
    if (general) pcre2_general_context_free(general);
}

}  // namespace zrhost::regex

namespace zrhost {

Kernel::ExtensionFactory RegexHost::factory() {
    return [](Kernel& kernel, void*) -> void* {
        auto* extension = new regex::EngineExtension{{&regex::kExtensionVt}, &kernel};
        return &extension->base;
    };
}

void RegexHost::install(Kernel& kernel) { kernel.registerExtension("zrepcre", factory()); }

size_t RegexHost::liveObjects() { return regex::liveRegexObjects.load(); }

}  // namespace zrhost
