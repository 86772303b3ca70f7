#include "nls/converters.h"

#include <mutex>
#include <vector>

namespace zrhost {
namespace {

void noteToUnicode(const void* context, UConverterToUnicodeArgs* args, const char* units,
                   int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason <= UCNV_IRREGULAR && context)
        static_cast<SubstitutionFlag*>(const_cast<void*>(context))->note(args->target);
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, reason, error);
}

void noteFromUnicode(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                     int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                     UErrorCode* error) {
    if (reason <= UCNV_IRREGULAR && context)
        static_cast<SubstitutionFlag*>(const_cast<void*>(context))->note(args->target);
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, error);
}

class FreeLists {
public:
    ~FreeLists() {
        for (auto& list : lists_)
            for (UConverter* c : list) ucnv_close(c);
    }
    UConverter* take(const Encoding& e) {
        {
            std::lock_guard lock(mutex_);
            auto& list = lists_[e.slot];
            if (!list.empty()) {
                UConverter* c = list.back();
                list.pop_back();
                return c;
            }
        }
        UErrorCode error = U_ZERO_ERROR;
        UConverter* c = ucnv_open(e.converter, &error);
        if (U_FAILURE(error)) {
            if (c) ucnv_close(c);
            return nullptr;
        }
        return c;
    }
    void give(const Encoding& e, UConverter* c) {
        ucnv_reset(c);
        std::lock_guard lock(mutex_);
        lists_[e.slot].push_back(c);
    }

private:
    std::mutex mutex_;
    std::vector<UConverter*> lists_[kEncodingCount];
};

FreeLists& freeLists() {
    static FreeLists lists;
    return lists;
}

void setCallbacks(UConverter* c, SubstitutionFlag* flag) {
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, noteToUnicode, flag, nullptr, nullptr, &error);
    error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(c, noteFromUnicode, flag, nullptr, nullptr, &error);
}

}  // namespace

void SubstitutionFlag::note(const void* at) {
    auto distance = static_cast<size_t>(static_cast<const char*>(at) - static_cast<const char*>(base));
    size_t index = distance / unitBytes;
    if (index < first) first = index;
}

ConverterLease::ConverterLease(const Encoding& encoding, SubstitutionFlag* flag)
    : encoding_(encoding), converter_(freeLists().take(encoding)) {
    static_assert(sizeof(UChar) == sizeof(char16_t));
    if (converter_) setCallbacks(converter_, flag);
}

ConverterLease::~ConverterLease() {
    if (!converter_) return;
    setCallbacks(converter_, nullptr);
    freeLists().give(encoding_, converter_);
}

}  // namespace zrhost
