/*
 * Offers the extension "zrstring" to a kernel and implements its string objects. The function
 * tables cast each record back to the object around it and forward to the service, which does the
 * work. Both set and append first turn their input into a separate UTF-16 string and then let
 * replace swap the object's buffer, so a failed conversion or allocation leaves the old text in
 * place. Object and buffer come from the same pool, which must outlive them.
 */
#include "ext/string_service.h"

#include <cstring>

namespace zrhost {
namespace {

struct StringObject {
    zrStringObject base;
    zrPool* pool;
    StringService* service;
};

struct StringExt {
    zrStringExtension base;
    StringService* service;
};

StringObject* objectOf(zrStringObject* o) { return reinterpret_cast<StringObject*>(o); }

uint32_t objectRelease(void* self) {
    auto* o = static_cast<StringObject*>(self);
    o->service->destroy(&o->base);
    return 0;
}
uint32_t objectSet(zrStringObject* o, const void* data, int64_t length, int32_t cei) {
    return objectOf(o)->service->set(o, data, length, cei);
}
uint32_t objectAppend(zrStringObject* o, const void* data, int64_t length, int32_t cei) {
    return objectOf(o)->service->append(o, data, length, cei);
}
uint32_t objectAppendString(zrStringObject* o, const zrStringObject* other) {
    // Appending a string to itself works, because append copies both texts before replace frees
    // the old buffer.
    return objectOf(o)->service->append(o, other->text, other->length, 25);
}
constexpr zrStringObjectVt kObjectVt = {{objectRelease}, objectSet, objectAppend, objectAppendString};

uint32_t extRelease(void* self) {
    auto* e = static_cast<StringExt*>(self);
    e->service->kernel().noteRelease("zrstring");
    delete e;
    return 0;
}
zrStringObject* extCreate(zrStringExtension* ext, zrPool* pool, const char16_t* text, int64_t length,
                          uint32_t) {
    return reinterpret_cast<StringExt*>(ext)->service->create(pool, text, length);
}
constexpr zrStringExtensionVt kExtVt = {{extRelease}, extCreate};

// Counts UTF-16 units, not bytes. A negative length means the text ends at a zero unit: u"ab" with
// -1 gives 2. Null text gives 0 whatever the length.
int64_t unitsOf(const char16_t* text, int64_t length) {
    if (!text) return 0;
    if (length >= 0) return length;
    int64_t n = 0;
    while (text[n]) ++n;
    return n;
}

bool defaultDecoder(int32_t cei, const void* data, int64_t bytes, std::u16string& out) {
    auto* p = static_cast<const unsigned char*>(data);
    if (cei == 29) {
        // Widens each byte to one unit of the same value, so 0xE9 becomes U+00E9.
        out.assign(p, p + bytes);
        return true;
    }
    if (cei == 20) {
        out = toUtf16(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(bytes)));
        return true;
    }
    return false;
}

}  // namespace

StringService::StringService(Kernel& kernel) : kernel_(kernel), decoder_(defaultDecoder) {
    kernel.registerExtension("zrstring", [this](Kernel&, void*) -> void* {
        return new StringExt{{&kExtVt}, this};
    });
}

zrStringObject* StringService::create(zrPool* pool, const char16_t* text, int64_t length) {
    if (!pool) return nullptr;
    auto* o = static_cast<StringObject*>(zrPoolAlloc(pool, sizeof(StringObject), ZR_POOL_ZERO));
    if (!o) return nullptr;
    // The object's text must be null at this point, since replace frees any buffer it finds there.
    o->base.vt = &kObjectVt;
    o->pool = pool;
    o->service = this;
    int64_t units = unitsOf(text, length);
    if (!replace(&o->base, std::u16string(text ? text : u"", static_cast<size_t>(units)))) {
        // The object is not yet counted in live_, so it goes straight back to the pool instead of
        // through destroy.
        zrPoolFree(pool, o);
        return nullptr;
    }
    ++live_;
    return &o->base;
}

bool StringService::replace(zrStringObject* object, const std::u16string& text) {
    auto* o = objectOf(object);
    // One unit more for the closing zero, which length leaves out: "abc" takes (3 + 1) * 2 = 8
    // bytes and has length 3.
    auto bytes = (text.size() + 1) * sizeof(char16_t);
    auto* buffer = static_cast<char16_t*>(zrPoolAlloc(o->pool, bytes, 0));
    if (!buffer) return false;
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = 0;
    // The old buffer goes only after the new one is filled.
    if (object->text) zrPoolFree(o->pool, object->text);
    object->text = buffer;
    object->length = static_cast<int64_t>(text.size());
    return true;
}

uint32_t StringService::set(zrStringObject* object, const void* data, int64_t length, int32_t cei) {
    if (setStatus_) return setStatus_;
    std::u16string text;
    // For encoding 25 length counts units and may be negative; for the others it counts bytes, and
    // zero or less skips the decoder and sets an empty text.
    if (cei == 25) {
        text.assign(static_cast<const char16_t*>(data), static_cast<size_t>(unitsOf(static_cast<const char16_t*>(data), length)));
    } else if (length > 0 && !decoder_(cei, data, length, text)) {
        return 0x803FE806;
    }
    return replace(object, text) ? 0 : 0x803FC002;
}

uint32_t StringService::append(zrStringObject* object, const void* data, int64_t length, int32_t cei) {
    std::u16string add;
    if (cei == 25) {
        add.assign(static_cast<const char16_t*>(data), static_cast<size_t>(unitsOf(static_cast<const char16_t*>(data), length)));
    } else if (length > 0 && !decoder_(cei, data, length, add)) {
        return 0x803FE806;
    }
    // Takes length units rather than stopping at a zero, so zeros inside the text survive. The
    // status from setSetStatus plays no part in append.
    std::u16string text(object->text, static_cast<size_t>(object->length));
    return replace(object, text + add) ? 0 : 0x803FC002;
}

void StringService::destroy(zrStringObject* object) {
    auto* o = objectOf(object);
    // The buffer goes first, because its address and the pool are read from the object.
    if (object->text) zrPoolFree(o->pool, object->text);
    zrPoolFree(o->pool, o);
    --live_;
}

}  // namespace zrhost
