// A whole stand-in platform in one object: the kernel with its national-
// language services, zrhx2, zrstring and the regular-expression engine, a
// running program with its string context, and the instance-factory service.
// The driver, the package tests and the benchmarks stand on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ext/hx2_service.h"
#include "ext/string_service.h"
#include "hx3/string.h"
#include "instances/instance_service.h"
#include "kernel/kernel.h"
#include "program/program.h"

namespace zrhost {

class NlsHost;
class EaaHost;
class StringSetup;

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Kernel& kernel() { return kernel_; }
    Hx2Service& hx2() { return hx2_; }
    StringService& strings() { return strings_; }
    Program& program() { return *program_; }
    InstanceService& instances() { return *instances_; }
    NlsHost& nls() { return *nls_; }
    EaaHost& eaa() { return *eaa_; }
    HX3StringContext* stringContext();

    // A string value of the program, null to begin with, from a pool of the
    // session's own. typeFlags: HX3STR_VARYING and HX3STR_ADAPTIVE as wanted.
    _HX3String* newString(int32_t cei, int64_t maxlen, uint32_t typeFlags = HX3STR_VARYING);
    // Assigns bytes in an encoding (negative length: null); the status.
    uint32_t assign(_HX3String* str, const std::string& bytes, int32_t cei);
    uint32_t assignNull(_HX3String* str);
    // The value's bytes in its own encoding.
    static std::string bytesOf(const _HX3String* str);
    void freeString(_HX3String* str);
    zrPool* stringPool() { return stringPool_; }

private:
    Kernel kernel_;
    std::unique_ptr<NlsHost> nls_;
    std::unique_ptr<EaaHost> eaa_;
    Hx2Service hx2_{kernel_};
    StringService strings_{kernel_};
    std::unique_ptr<Program> program_;
    std::unique_ptr<StringSetup> setup_;
    std::unique_ptr<InstanceService> instances_;
    zrPool* stringPool_ = nullptr;
};

}  // namespace zrhost
