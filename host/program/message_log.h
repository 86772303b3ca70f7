// Records every message that reaches the host, with its decoded arguments.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace zrhost {

using MessageArg = std::variant<int64_t, std::u16string>;

struct Message {
    std::string via;  // "reporter", "report" or "reportAlt"
    uint32_t code = 0;
    std::vector<MessageArg> args;

    std::string text() const;  // the catalogue's text with the arguments filled in
};

class MessageLog {
public:
    // Decodes the arguments that follow the code by the catalogue's kinds. An
    // unknown code is a fault of the test setup: it ends the process loudly.
    void record(const char* via, int64_t code, va_list args);
    void recordKey(const char* via, const std::u16string& key);

    std::vector<Message> messages() const;
    std::vector<uint32_t> codes() const;
    std::vector<std::u16string> keys() const;
    // True when nothing was recorded since the last clear; takes no lock, so
    // that a caller can ask after every step.
    bool empty() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::atomic<bool> recorded_{false};
    std::vector<Message> messages_;
    std::vector<std::u16string> keys_;
};

}  // namespace zrhost
