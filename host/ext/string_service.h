// The stand-in zrstring: host string objects of UTF-16 text, made from the
// caller's pool (so they count as its blocks and can fail as it fails).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kernel/kernel.h"
#include "zr/zrstring.h"

namespace zrhost {

class StringService {
public:
    // Turns bytes in an encoding into UTF-16; the default knows encodings 20
    // (UTF-8) and 29 (ISO-8859-1) and refuses the others.
    using Decoder = std::function<bool(int32_t cei, const void* data, int64_t bytes, std::u16string& out)>;

    explicit StringService(Kernel& kernel);  // registers the extension "zrstring"

    void setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }
    // Makes every set operation answer this status (0: behave).
    void setSetStatus(uint32_t status) { setStatus_ = status; }
    int liveObjects() const { return live_; }

    // Used by the objects.
    zrStringObject* create(zrPool* pool, const char16_t* text, int64_t length);
    uint32_t set(zrStringObject* object, const void* data, int64_t length, int32_t cei);
    uint32_t append(zrStringObject* object, const void* data, int64_t length, int32_t cei);
    void destroy(zrStringObject* object);
    Kernel& kernel() { return kernel_; }

private:
    bool replace(zrStringObject* object, const std::u16string& text);

    Kernel& kernel_;
    Decoder decoder_;
    uint32_t setStatus_ = 0;
    int live_ = 0;
};

}  // namespace zrhost
