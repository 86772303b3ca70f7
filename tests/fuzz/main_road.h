// The main road of both packages as scenarios that a sweep can run again and
// again on a fresh platform: each records what it saw (return values, status
// bytes and texts) into a plain record, so that a fatal exit can leave it at
// any point without anything to unwind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "hx3/package.h"
#include "hx3/string.h"
#include "session/package_client.h"
#include "session/session.h"

namespace zrtest {

// What a run saw, in order.
struct Seen {
    std::array<int64_t, 48> values{};
    size_t count = 0;
    std::array<char, 512> text{};
    size_t textLength = 0;

    void value(int64_t v) {
        if (count < values.size()) values[count++] = v;
    }
    void bytes(const _HX3String* str) {
        value(str->curlen);
        for (int64_t i = 0; i < str->curlen && str->s && textLength < text.size(); ++i)
            text[textLength++] = static_cast<char>(str->s[i]);
    }
    bool operator==(const Seen& o) const {
        return count == o.count && textLength == o.textLength &&
               std::memcmp(values.data(), o.values.data(), count * sizeof(int64_t)) == 0 &&
               std::memcmp(text.data(), o.text.data(), textLength) == 0;
    }
};

// One package library in a fresh platform, its methods, and the string
// values of one run (kept in a fixed array, freed by the destructor).
class Road {
public:
    Road(const char* path, const char* package);
    ~Road();
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    zrhost::Session& session() { return *session_; }
    bool started() const { return client_->started(); }
    bool alive() { return session_->instances().liveInstances() > 0; }

    // The steps of a scenario; each records its result and status in seen.
    bool create();  // false: no instance
    void construct();
    void construct(const char* expression, int32_t cei);
    void parse(const char* expression, int32_t cei);
    // Texts end at their NUL unless a length in bytes is given.
    void match(const char* subject, int32_t cei, size_t length = kToNul);
    void matchAt(const char* subject, int32_t cei, int64_t offset);
    void getMatch(int32_t cei);
    void getGroup(int32_t group, int32_t cei);
    void positions(int32_t group);
    void apply(const char* subject, int32_t cei);
    void applyTimes(const char* subject, int32_t cei, int32_t times);
    void destroy();
    // Ends the instance if it is still there and frees the run's strings.
    void finish();

    Seen seen;
    uint8_t status = 0;

private:
    static constexpr size_t kToNul = static_cast<size_t>(-1);
    _HX3String* text(const char* bytes, int32_t cei, size_t length = kToNul);
    _HX3String* blank(int32_t cei);
    void done(int64_t value);

    // The handlers, found before any run (finding them makes temporaries,
    // which a fatal exit must not jump over).
    struct Handlers {
        uint32_t (*construct)(PatscanInstance*);
        uint32_t (*constructExpr)(PatscanInstance*, _HX3String*);
        int32_t (*parse)(PatscanInstance*, uint8_t*, _HX3String*);
        int64_t (*match)(PatscanInstance*, uint8_t*, _HX3String*);
        int64_t (*matchAt)(PatscanInstance*, uint8_t*, _HX3String*, int64_t, const zrhxIndicator*);
        int32_t (*getMatch)(PatscanInstance*, uint8_t*, _HX3String*);
        int32_t (*getGroup)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);
        int64_t (*groupStart)(PatscanInstance*, uint8_t*, int32_t, const zrhxIndicator*);
        int64_t (*groupEnd)(PatscanInstance*, uint8_t*, int32_t, const zrhxIndicator*);
        int64_t (*groupLength)(PatscanInstance*, uint8_t*, int32_t, const zrhxIndicator*);
        int32_t (*apply)(PatscanInstance*, uint8_t*, _HX3String*);
        int32_t (*applyTimes)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);
    };
    Handlers h_{};

    std::string package_;
    std::unique_ptr<zrhost::Session> session_;
    std::unique_ptr<zrhost::PackageClient> client_;
    PatscanInstance* instance_ = nullptr;
    std::array<_HX3String*, 32> strings_{};
    size_t count_ = 0;
};

}  // namespace zrtest
