#include "cc/cc_service.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "zr/stream.h"

namespace zrhost {

struct CcService::Unit {
    zrccUnit base;
    CcService* owner;
    size_t record;
    bool ended;
};

struct CcService::Module {
    zrccModule base;
    void* handle;
};

const zrccServiceVt CcService::kVt = {{release}, createUnit, setOption, append, printf, compile, lookup, endUnit};

CcService::CcService() {
    char pattern[] = "/tmp/zrcc-XXXXXX";
    if (mkdtemp(pattern)) directory_ = pattern;
}

CcService::~CcService() {
    for (auto& module : modules_) dlclose(module->handle);
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

CcService* CcService::owner(zrccService* service) {
    return reinterpret_cast<Object*>(service)->owner;
}

// The host keeps the service; releasing it asks nothing of it.
uint32_t CcService::release(void*) {
    return 0;
}

zrccUnit* CcService::createUnit(zrccService* service, uint32_t) {
    CcService* self = owner(service);
    std::lock_guard lock(self->mutex_);
    if (self->failUnits_) return nullptr;
    self->records_.emplace_back();
    self->units_.push_back(std::make_unique<Unit>(Unit{{service}, self, self->records_.size() - 1, false}));
    return &self->units_.back()->base;
}

uint32_t CcService::setOption(zrccUnit* unit, int32_t option, int32_t value) {
    auto* u = reinterpret_cast<Unit*>(unit);
    std::lock_guard lock(u->owner->mutex_);
    u->owner->records_[u->record].options.emplace_back(option, value);
    return 0;
}

uint32_t CcService::append(zrccUnit* unit, int32_t kind, const char* text, int64_t length) {
    auto* u = reinterpret_cast<Unit*>(unit);
    std::string piece = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    std::lock_guard lock(u->owner->mutex_);
    UnitRecord& record = u->owner->records_[u->record];
    record.source += piece;
    record.pieces.emplace_back(kind, piece);
    return 0;
}

// "%P" prints a pointer in upper-case hexadecimal digits, "%%" a percent
// sign; other conversions are copied as they stand.
uint32_t CcService::printf(zrccUnit* unit, int32_t kind, const char* format, ...) {
    std::string piece;
    va_list arguments;
    va_start(arguments, format);
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 'P') {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%llX",
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(arguments, void*))));
            piece += digits;
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            piece += '%';
            ++c;
        } else {
            piece += *c;
        }
    }
    va_end(arguments);
    return append(unit, kind, piece.data(), static_cast<int64_t>(piece.size()));
}

namespace {

void writeRecords(zrStream* output, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::u16string units(line.begin(), line.end());
        zrStreamWrite(output, units.data(), static_cast<int64_t>(units.size()), ZR_STREAM_RECORD);
    }
}

}  // namespace

CcService::Module* CcService::build(UnitRecord& record, zrStream* output) {
    if (directory_.empty()) return nullptr;
    std::string stem = directory_ + "/unit" + std::to_string(modules_.size() + records_.size());
    {
        std::ofstream file(stem + ".c");
        file << "#include <stdint.h>\n" << record.source;
        if (!file) return nullptr;
    }
    std::string command = "cc -shared -fPIC -O0 -o '" + stem + ".so' '" + stem + ".c' > '" + stem + ".log' 2>&1";
    int status = std::system(command.c_str());
    if (output) {
        std::ifstream log(stem + ".log");
        std::stringstream said;
        said << log.rdbuf();
        writeRecords(output, record.source + said.str());
    }
    if (status != 0) return nullptr;
    void* handle = dlopen((stem + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    modules_.push_back(std::make_unique<Module>(Module{{&object_.base}, handle}));
    return modules_.back().get();
}

zrccModule* CcService::compile(zrccUnit* unit, zrStream* output, const char* title) {
    auto* u = reinterpret_cast<Unit*>(unit);
    CcService* self = u->owner;
    std::lock_guard lock(self->mutex_);
    UnitRecord& record = self->records_[u->record];
    record.title = title ? title : "";
    if (self->failCompiles_) return nullptr;
    Module* module = self->build(record, output);
    record.compiled = module != nullptr;
    return module ? &module->base : nullptr;
}

void* CcService::lookup(zrccModule* module, const char* symbol) {
    auto* m = reinterpret_cast<Module*>(module);
    CcService* self = owner(module->service);
    std::lock_guard lock(self->mutex_);
    ++self->lookups_;
    return self->failLookups_ ? nullptr : dlsym(m->handle, symbol);
}

uint32_t CcService::endUnit(zrccUnit* unit) {
    auto* u = reinterpret_cast<Unit*>(unit);
    CcService* self = u->owner;
    std::lock_guard lock(self->mutex_);
    self->records_[u->record].ended = true;
    std::erase_if(self->units_, [u](const std::unique_ptr<Unit>& p) { return p.get() == u; });
    return 0;
}

void CcService::failUnits(bool fail) {
    std::lock_guard lock(mutex_);
    failUnits_ = fail;
}

void CcService::failCompiles(bool fail) {
    std::lock_guard lock(mutex_);
    failCompiles_ = fail;
}

void CcService::failLookups(bool fail) {
    std::lock_guard lock(mutex_);
    failLookups_ = fail;
}

std::vector<CcService::UnitRecord> CcService::units() const {
    std::lock_guard lock(mutex_);
    return records_;
}

int CcService::liveUnits() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(units_.size());
}

int CcService::modules() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(modules_.size());
}

int CcService::lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
}

const zrccMethodResolverVt MethodResolver::kVt = {{release}, methodEntry};

uint32_t MethodResolver::release(void*) {
    return 0;
}

void MethodResolver::add(void* method, void* entry) {
    entries_.emplace_back(method, entry);
}

void* MethodResolver::methodEntry(zrccMethodResolver* resolver, void* method) {
    MethodResolver* self = reinterpret_cast<Object*>(resolver)->owner;
    ++self->requests_;
    for (const auto& [handle, entry] : self->entries_)
        if (handle == method) return entry;
    return nullptr;
}

}  // namespace zrhost
