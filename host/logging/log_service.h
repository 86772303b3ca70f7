// A stand-in logging service: a root logger and named loggers made on first
// request, all recording. Install it into a kernel table to reach it from the
// runtime.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "logging/recording_logger.h"
#include "zr/kernel.h"
#include "zr/logging.h"

namespace zrhost {

class LogService {
public:
    struct RootCall {
        const void* moduleHandle = nullptr;
        uint64_t a = 0;
        uint64_t b = 0;
    };

    LogService();
    LogService(const LogService&) = delete;
    LogService& operator=(const LogService&) = delete;

    zrLogService* handle() { return &header_.service; }
    void install(zrKernelTable& table) { table.logService = handle(); }

    RecordingLogger& root() { return root_; }
    // The logger of a name, made now if it was not asked for yet.
    RecordingLogger& logger(const std::u16string& name);
    // While set, getLogger answers null for the name.
    void refuse(const std::u16string& name, bool refuse);

    std::vector<RootCall> rootCalls() const;
    std::vector<std::u16string> requestedNames() const;  // in the order asked

private:
    struct Header {
        zrLogService service;
        LogService* self;
    };
    static LogService& of(zrLogService* service);
    static uint32_t release(void* self);
    static zrLogger* rootOp(zrLogService* service, const void* moduleHandle, uint64_t a, uint64_t b);
    static zrLogger* getLoggerOp(zrLogService* service, const char16_t* name);

    Header header_;
    RecordingLogger root_;
    mutable std::mutex mutex_;
    std::map<std::u16string, std::unique_ptr<RecordingLogger>> loggers_;
    std::set<std::u16string> refused_;
    std::vector<RootCall> rootCalls_;
    std::vector<std::u16string> requested_;
};

}  // namespace zrhost
