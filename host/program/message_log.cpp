/*
 * Stores messages and keys under one mutex and mirrors in an atomic flag whether anything came in
 * since the last clear. Recording follows the catalogue's kinds string to pull the right types
 * from the variable arguments; rendering walks the catalogue's text and fills those values in.
 * Readers get copies, which stay valid while other threads record.
 */
#include "program/message_log.h"

#include <cstdio>
#include <cstdlib>

#include "catalogue/catalogue.h"
#include "kernel/kernel.h"

namespace zrhost {

std::string Message::text() const {
    const MessageInfo* info = findMessage(code);
    std::string out;
    for (const char* p = info ? info->text : ""; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            // "%2" gives index 1, the second argument. An index past the arguments adds nothing,
            // yet both characters of the placeholder are skipped.
            size_t i = static_cast<size_t>(p[1] - '1');
            if (i < args.size()) {
                if (auto* n = std::get_if<int64_t>(&args[i])) {
                    out += std::to_string(*n);
                } else {
                    auto& s = std::get<std::u16string>(args[i]);
                    out += toUtf8(s.data(), s.size());
                }
            }
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void MessageLog::record(const char* via, int64_t code, va_list args) {
    auto ucode = static_cast<uint32_t>(code);
    const MessageInfo* info = findMessage(ucode);
    if (!info) {
        std::fprintf(stderr, "zrhost: message 0x%08X is not in the catalogue\n", ucode);
        std::abort();
    }
    Message m{via, ucode, {}};
    for (const char* k = info->kinds; *k; ++k) {
        if (*k == 'I') {
            m.args.emplace_back(static_cast<int64_t>(va_arg(args, int64_t)));
        } else if (*k == 'Z') {
            auto* text = va_arg(args, const char16_t*);
            m.args.emplace_back(text ? std::u16string(text) : std::u16string());
        } else {
            // Length first, then pointer: both are taken even if the text ends up empty, so that
            // the next kind reads its own argument.
            auto length = va_arg(args, int64_t);
            auto* text = va_arg(args, const char16_t*);
            m.args.emplace_back(text && length > 0 ? std::u16string(text, static_cast<size_t>(length))
                                                   : std::u16string());
        }
    }
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(m));
    // Set while the mutex is held; otherwise a clear could fall between the push and the store and
    // leave the flag true over an empty list.
    recorded_.store(true, std::memory_order_release);
}

void MessageLog::recordKey(const char*, const std::u16string& key) {
    std::lock_guard lock(mutex_);
    keys_.push_back(key);
    recorded_.store(true, std::memory_order_release);
}

std::vector<Message> MessageLog::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<uint32_t> MessageLog::codes() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> out;
    for (auto& m : messages_) out.push_back(m.code);
    return out;
}

std::vector<std::u16string> MessageLog::keys() const {
    std::lock_guard lock(mutex_);
    return keys_;
}

bool MessageLog::empty() const { return !recorded_.load(std::memory_order_acquire); }

void MessageLog::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
    keys_.clear();
    recorded_.store(false, std::memory_order_release);
}

}  // namespace zrhost
