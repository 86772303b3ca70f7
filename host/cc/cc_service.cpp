/*
 * Puts a C-style interface of function tables and plain handles over C++ objects that compile C
 * text and load the result. A caller creates a unit, adds source to it piece by piece, compiles it
 * into a module, looks up functions there and ends the unit. The static functions cast a handle
 * back to the larger struct around it and so reach the owning service. That service's mutex guards
 * the records, units, modules and switches, and is held for a whole compile. MethodResolver, at
 * the end, is a separate table of entry points that takes no lock.
 */
#include "cc/cc_service.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "zr/stream.h"

#ifndef ZR_HOST_C_COMPILER
#define ZR_HOST_C_COMPILER "/usr/bin/cc"
#endif

namespace zrhost {

// base must stay the first member here and in Module: callers hold a pointer to it, and the static
// functions cast that pointer back to the whole struct.
struct CcService::Unit {
    zrccUnit base;
    CcService* owner;
    // An index into records_, not a pointer, because records_ may move its elements when a later
    // unit is added. Records are not removed, so the index stays valid.
    size_t record;
    bool ended;
};

struct CcService::Module {
    zrccModule base;
    void* handle;
};

const zrccServiceVt CcService::kVt = {{release}, createUnit, setOption, append, printf, compile, lookup, endUnit};

namespace {

// The directory for the service's own: TMPDIR when it names an absolute
// path, else /tmp.
std::string temporaryRoot() {
    const char* root = std::getenv("TMPDIR");
    return root && root[0] == '/' ? std::string(root) : std::string("/tmp");
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace

CcService::CcService() : CcService(ZR_HOST_C_COMPILER) {}

// A missing compiler or directory does not stop construction; it leaves compiler_ or directory_
// empty, which build tests. If both are missing, problem_ keeps the compiler's message, the first
// one found.
CcService::CcService(const std::string& compiler) {
    if (isExecutableFile(compiler))
        compiler_ = compiler;
    else
        problem_ = "no C compiler: " + compiler + " is not an executable file";
    const std::string root = temporaryRoot();
    std::string pattern = root + "/zrcc-XXXXXX";
    // mkdtemp makes the directory with mode 0700: only this user enters it.
    if (mkdtemp(pattern.data()))
        directory_ = pattern;
    else if (problem_.empty())
        problem_ = "cannot make a private directory under " + root + ": " + std::strerror(errno);
}

// Unloads the modules, so addresses got from lookup must no longer be called once this starts.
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

// A new unit gets a fresh record at the end of records_: the third unit created has index 2. A
// refused unit leaves no record. Units are allocated one by one, so a handle stays good while
// units_ grows.
zrccUnit* CcService::createUnit(zrccService* service, uint32_t) {
    CcService* self = owner(service);
    std::lock_guard lock(self->mutex_);
    if (self->failUnits_) return nullptr;
    self->records_.emplace_back();
    self->units_.push_back(std::make_unique<Unit>(Unit{{service}, self, self->records_.size() - 1, false}));
    return &self->units_.back()->base;
}

// The option is recorded and nothing more: build's argument vector does not depend on it.
uint32_t CcService::setOption(zrccUnit* unit, int32_t option, int32_t value) {
    auto* u = reinterpret_cast<Unit*>(unit);
    std::lock_guard lock(u->owner->mutex_);
    u->owner->records_[u->record].options.emplace_back(option, value);
    return 0;
}

uint32_t CcService::append(zrccUnit* unit, int32_t kind, const char* text, int64_t length) {
    auto* u = reinterpret_cast<Unit*>(unit);
    // A negative length means that the text ends at its NUL; otherwise exactly length bytes are
    // taken, and a length of 0 still records an empty piece.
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
    // With the pointer 0x1a2b, the format "f%P%%;" gives "f1A2B%;", without a 0x. "%d" is copied
    // and takes no argument, and so is a lone percent sign at the end, because c[1] is then the
    // NUL.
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
    // append locks the mutex itself, and the mutex is not recursive, so this function must not
    // hold it here.
    return append(unit, kind, piece.data(), static_cast<int64_t>(piece.size()));
}

namespace {

// UTF-8 bytes as UTF-16; a malformed sequence becomes U+FFFD.
std::u16string fromUtf8(const std::string& bytes) {
    // UTF-16 needs at most one unit per UTF-8 byte (a four-byte character takes two units), so the
    // byte count is room enough, with one unit over for a closing NUL.
    std::u16string out(bytes.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                         bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

// Every line of the text as one record.
void writeRecords(zrStream* output, const std::string& text) {
    // "a\n\nb\n" gives the records "a", "" and "b": an empty line is kept, and the final newline
    // starts no further record.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::u16string units = fromUtf8(text.substr(start, end - start));
        zrStreamWrite(output, units.data(), static_cast<int64_t>(units.size()), ZR_STREAM_RECORD);
        start = end + 1;
    }
}

// Writes the whole text into a new file that nobody else may open.
bool writeNewFile(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close comes first in the test so that the descriptor is released after a short write too.
    // Its own failure counts, since a write error can show up that late.
    return close(fd) == 0 && done == text.size();
}

// Runs the program of argv[0] (an absolute path, no search) with the
// environment given, its input from /dev/null, and its standard output and
// error into `said`. Empty when it ran and exited with 0, else what went
// wrong.
std::string runProgram(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                       std::string& said) {
    int channel[2];
    // Both ends close on exec, but the copies made as descriptors 1 and 2 do not, so the child
    // keeps just those.
    if (pipe2(channel, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
    std::vector<char*> argv, envp;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 2);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the read below would never report the end of the
    // output.
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        return "cannot run " + command[0] + ": " + std::strerror(spawned);
    }
    char buffer[4096];
    // Reading to the end comes before waiting: a child that fills the pipe blocks until someone
    // reads, so waiting first could leave both stuck.
    for (;;) {
        ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return "cannot wait for " + command[0] + ": " + std::strerror(errno);
    }
    if (WIFSIGNALED(status)) return command[0] + " ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return command[0] + " failed with exit status " + std::to_string(WEXITSTATUS(status));
    return {};
}

// Removes everything in the directory, not the directory itself.
void emptyDirectory(const std::string& directory) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace

// compile calls this with the mutex held, which also keeps createUnit from moving the record that
// the reference points to.
CcService::Module* CcService::build(UnitRecord& record, zrStream* output) {
    if (directory_.empty() || compiler_.empty()) {
        if (output) writeRecords(output, record.source + problem_ + "\n");
        return nullptr;
    }
    // The counter goes up for every compile, failed or not: no two compiles
    // of this service share a file name.
    const std::string stem = directory_ + "/unit" + std::to_string(++compiles_);
    const std::string source = stem + ".c";
    const std::string object = stem + ".so";
    const std::string text = "#include <stdint.h>\n" + record.source;
    record.command = {compiler_, "-shared", "-fPIC", "-O0", "-o", object, source};

    std::string said;
    std::string problem;
    if (writeNewFile(source, text)) {
        // Nothing of the caller's environment reaches the compiler: a fixed
        // search path for its own tools, messages in UTF-8, and its temporary
        // files in the private directory.
        const std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8",
                                                      "TMPDIR=" + directory_};
        problem = runProgram(record.command, environment, said);
    } else {
        problem = "cannot write " + source + ": " + std::strerror(errno);
    }
    unlink(source.c_str());
    // The problem gets a line of its own: a newline goes in first when the compiler's output does
    // not end with one.
    if (!problem.empty()) said += (said.empty() || said.back() == '\n' ? "" : "\n") + problem + "\n";
    if (output) writeRecords(output, record.source + said);
    // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_LOCAL keeps
    // this object's symbols from serving later loads, so modules may define the same names.
    void* handle = problem.empty() ? dlopen(object.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    // A loaded object stays usable after its file is gone. Whatever else the
    // compiler left in the directory (its scratch files, when it was killed)
    // goes as well: the directory holds only this compile's files.
    emptyDirectory(directory_);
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
    // A forced failure leaves the title recorded, but the output, the argument vector and the file
    // counter untouched.
    if (self->failCompiles_) return nullptr;
    Module* module = self->build(record, output);
    record.compiled = module != nullptr;
    return module ? &module->base : nullptr;
}

void* CcService::lookup(zrccModule* module, const char* symbol) {
    auto* m = reinterpret_cast<Module*>(module);
    CcService* self = owner(module->service);
    std::lock_guard lock(self->mutex_);
    // Counted before the switch is tested, so refused lookups count as well.
    ++self->lookups_;
    return self->failLookups_ ? nullptr : dlsym(m->handle, symbol);
}

uint32_t CcService::endUnit(zrccUnit* unit) {
    auto* u = reinterpret_cast<Unit*>(unit);
    CcService* self = u->owner;
    std::lock_guard lock(self->mutex_);
    self->records_[u->record].ended = true;
    // Frees the unit, so its handle is dead from here on. The record stays for units(), and
    // modules compiled from the unit stay loaded.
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

// Grows with each successful compile and does not fall when a unit ends.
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

// Searches in the order of registration, so the first entry added for a handle wins: after add(h,
// a) and add(h, b) it gives a. An unknown handle gives null and still counts as a request.
void* MethodResolver::methodEntry(zrccMethodResolver* resolver, void* method) {
    MethodResolver* self = reinterpret_cast<Object*>(resolver)->owner;
    ++self->requests_;
    for (const auto& [handle, entry] : self->entries_)
        if (handle == method) return entry;
    return nullptr;
}

}  // namespace zrhost
