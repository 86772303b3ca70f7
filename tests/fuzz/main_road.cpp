/*
 * Drives a package's methods as scenario steps and records what they return, so that runs can be
 * compared through seen. The constructor looks the handlers up once; each step then passes them
 * the instance, the status byte and strings made by text or blank. create has to come first, since
 * the other steps do nothing while no instance is alive. The strings stay in strings_ until
 * finish, because a fatal exit can leave a step at any point.
 */
#include "main_road.h"

#include "strings/string_context.h"

namespace zrtest {

Road::Road(const char* path, const char* package) : package_(package) {
    session_ = std::make_unique<zrhost::Session>();
    client_ = std::make_unique<zrhost::PackageClient>(session_->kernel(), session_->hx2(), session_->instances(), path,
                                                      package);
    if (!client_->started()) return;
    const std::u16string name = zrhost::toUtf16(package_);
    auto& c = *client_;
    using H = Handlers;
    // The parameter types choose between methods of one name: an empty list finds the plain
    // constructor, and match and apply are each looked up twice.
    h_.construct = c.method<decltype(H::construct)>(name, {});
    h_.constructExpr = c.method<decltype(H::constructExpr)>(name, {ZRRK_HX3STRING});
    h_.parse = c.method<decltype(H::parse)>(u"parse", {ZRRK_HX3STRING});
    h_.match = c.method<decltype(H::match)>(u"match", {ZRRK_HX3STRING});
    h_.matchAt = c.method<decltype(H::matchAt)>(u"match", {ZRRK_HX3STRING, ZRRK_BIGINT});
    h_.getMatch = c.method<decltype(H::getMatch)>(u"getMatch", {ZRRK_HX3STRING});
    h_.getGroup = c.method<decltype(H::getGroup)>(u"getGroup", {ZRRK_HX3STRING, ZRRK_INTEGER});
    h_.groupStart = c.method<decltype(H::groupStart)>(u"getGroupStart", {ZRRK_INTEGER});
    h_.groupEnd = c.method<decltype(H::groupEnd)>(u"getGroupEnd", {ZRRK_INTEGER});
    h_.groupLength = c.method<decltype(H::groupLength)>(u"getGroupLength", {ZRRK_INTEGER});
    h_.apply = c.method<decltype(H::apply)>(u"apply", {ZRRK_HX3STRING});
    h_.applyTimes = c.method<decltype(H::applyTimes)>(u"apply", {ZRRK_HX3STRING, ZRRK_INTEGER});
}

Road::~Road() {
    finish();
    // The client was built on the session's kernel and services, so it has to go before the
    // session.
    client_.reset();
    session_.reset();
}

void Road::finish() {
    // An allocation failure still armed by the scenario would otherwise strike during the cleanup.
    session_->kernel().failAllocation(0);
    // The recovery point of the last run is gone: a fatal exit from here on
    // ends the process instead of jumping into a finished frame.
    std::memset(session_->program().recovery(), 0, sizeof(zrhxRecovery));
    if (alive()) client_->destroyInstance(instance_);
    for (size_t i = 0; i < count_; ++i) {
        // ops is still null if a fatal exit left blank before HX3StrInit had set the string up;
        // then there is only the object itself to delete.
        if (strings_[i]->ops) strings_[i]->ops->release(strings_[i], 0);
        delete strings_[i];
    }
    // The destructor calls finish again, and a count of 0 keeps it from freeing the strings twice.
    count_ = 0;
}

_HX3String* Road::blank(int32_t cei) {
    if (count_ == strings_.size()) return nullptr;
    auto* str = new _HX3String{};
    strings_[count_++] = str;  // kept before it is taken into use, which may end the program
    HX3StrInit(session_->program().globalBlock(), session_->program().root(), cei, session_->stringPool(), nullptr,
               0, 0x7FFFFFFF, 0, HX3STR_VARYING, HX3STRINIT_SETMISSING, str);
    return str;
}

_HX3String* Road::text(const char* bytes, int32_t cei, size_t length) {
    _HX3String* str = blank(cei);
    // strlen stops at the first zero byte, so UTF-16 text such as "a\0b\0" needs its length of 4
    // given; measured here it would be 1.
    if (length == kToNul) length = std::strlen(bytes);
    if (str) str->ops->assignBytes(bytes, static_cast<int64_t>(length), cei, str);
    return str;
}

void Road::done(int64_t value) {
    seen.value(value);
    seen.value(status);
}

bool Road::create() {
    instance_ = client_->createInstance();
    seen.value(instance_ != nullptr);
    return instance_ != nullptr;
}

void Road::construct() {
    if (!alive()) return;
    seen.value(h_.construct(instance_));
}

void Road::construct(const char* expression, int32_t cei) {
    if (!alive()) return;
    seen.value(h_.constructExpr(instance_, text(expression, cei)));
    // A constructor that fails can end the instance, so whether it is still alive is recorded as
    // well.
    seen.value(alive());
}

void Road::parse(const char* expression, int32_t cei) {
    if (!alive()) return;
    done(h_.parse(instance_, &status, text(expression, cei)));
}

void Road::match(const char* subject, int32_t cei, size_t length) {
    if (!alive()) return;
    done(h_.match(instance_, &status, text(subject, cei, length)));
}

void Road::matchAt(const char* subject, int32_t cei, int64_t offset) {
    if (!alive()) return;
    const zrhxIndicator present = 0;
    done(h_.matchAt(instance_, &status, text(subject, cei), offset, &present));
}

void Road::getMatch(int32_t cei) {
    if (!alive()) return;
    _HX3String* result = blank(cei);
    done(h_.getMatch(instance_, &status, result));
    seen.bytes(result);
}

void Road::getGroup(int32_t group, int32_t cei) {
    if (!alive()) return;
    const zrhxIndicator present = 0;
    _HX3String* result = blank(cei);
    done(h_.getGroup(instance_, &status, result, group, &present));
    seen.bytes(result);
}

void Road::positions(int32_t group) {
    if (!alive()) return;
    const zrhxIndicator present = 0;
    // Each done adds the value and the status, so one call of positions takes 6 of the 48 places
    // in seen.
    done(h_.groupStart(instance_, &status, group, &present));
    done(h_.groupEnd(instance_, &status, group, &present));
    done(h_.groupLength(instance_, &status, group, &present));
}

void Road::apply(const char* subject, int32_t cei) {
    if (!alive()) return;
    // Kept in a variable because apply works in place: the subject passed in is also where the
    // result is read.
    _HX3String* str = text(subject, cei);
    done(h_.apply(instance_, &status, str));
    seen.bytes(str);
}

void Road::applyTimes(const char* subject, int32_t cei, int32_t times) {
    if (!alive()) return;
    const zrhxIndicator present = 0;
    _HX3String* str = text(subject, cei);
    done(h_.applyTimes(instance_, &status, str, times, &present));
    seen.bytes(str);
}

void Road::destroy() {
    if (alive()) seen.value(client_->destroyInstance(instance_));
}

}  // namespace zrtest
