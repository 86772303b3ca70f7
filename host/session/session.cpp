/*
 * Installs services in the kernel, then builds the program, its string setup and the instance
 * service on top. Strings made by newString share one pool and the program's global block; later
 * changes go through each string's own ops table, and freeString ends them.
 */
#include "session/session.h"

#include "eaa/eaa_host.h"
#include "nls/conversion.h"
#include "nls/nls_host.h"
#include "program/string_setup.h"
#include "regex/regex_host.h"
#include "strings/kernel_global.h"
#include "strings/string_context.h"

namespace zrhost {
namespace {

// The scratch string of an instance: an adaptive VARCHAR with a large
// maximum, in the common encoding to begin with.
constexpr int64_t kScratchMax = 0x7FFFFFFF;

}  // namespace

Session::Session() : nls_(std::make_unique<NlsHost>()), eaa_(std::make_unique<EaaHost>()) {
    nls_->install(kernel_);
    RegexHost::install(kernel_);
    strings_.setDecoder([](int32_t cei, const void* data, int64_t bytes, std::u16string& out) {
        bool ok = false;
        out = decode(cei, data, static_cast<size_t>(bytes), &ok);
        return ok;
    });
    // The host's own copy of the runtime serves the program's strings.
    hx3::setKernel(kernel_.table());
    program_ = std::make_unique<Program>(kernel_);
    setup_ = std::make_unique<StringSetup>(*program_, kernel_.table()->nls, *eaa_);
    stringPool_ = kernel_.createPool("session strings");
    instances_ = std::make_unique<InstanceService>(kernel_, *program_);
    // The callbacks hold this, which stays valid because a Session cannot be copied or moved.
    instances_->setScratchMaker(
        [this](void*) { return newString(HX3_CEI_COMMON, kScratchMax, HX3STR_VARYING | HX3STR_ADAPTIVE); },
        [this](_HX3String* scratch) { freeString(scratch); });
}

Session::~Session() {
    // Instances go first because their scratch callback calls freeString on strings that draw on
    // stringPool_, released below. kernel_ is declared first, so it is destroyed last.
    instances_.reset();
    setup_.reset();
    if (stringPool_) zrRelease(stringPool_);
    program_.reset();
}

HX3StringContext* Session::stringContext() { return setup_->context(); }

_HX3String* Session::newString(int32_t cei, int64_t maxlen, uint32_t typeFlags) {
    auto* str = new _HX3String{};
    HX3StrInit(program_->globalBlock(), program_->root(), cei, stringPool_, nullptr, 0, maxlen, 0, typeFlags,
               HX3STRINIT_SETMISSING, str);
    return str;
}

uint32_t Session::assign(_HX3String* str, const std::string& bytes, int32_t cei) {
    // Empty input passes length 0, distinct from the -1 that assignNull passes.
    return str->ops->assignBytes(bytes.data(), static_cast<int64_t>(bytes.size()), cei, str);
}

uint32_t Session::assignNull(_HX3String* str) {
    return str->ops->assignBytes(nullptr, -1, str->cei, str);
}

std::string Session::bytesOf(const _HX3String* str) {
    // Null and empty values both come back as an empty string.
    if (str->curlen <= 0 || !str->s) return {};
    return std::string(reinterpret_cast<const char*>(str->s), static_cast<size_t>(str->curlen));
}

void Session::freeString(_HX3String* str) {
    if (!str) return;
    // release is reached through str, so it must precede delete; only strings from newString fit
    // here, since delete pairs with its new.
    str->ops->release(str, 0);
    delete str;
}

}  // namespace zrhost
