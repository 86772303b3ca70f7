/*
 * Keeps a list of planned results under a mutex and counts calls of each named operation until an
 * entry falls due. The atomic flag tells whether the list has entries and is changed only with the
 * mutex held.
 */
#include "regex/forced_results.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "regex/regex_host.h"

namespace zrhost::regex {
namespace {

struct Forced {
    std::string operation;
    int remaining;  // calls of the operation until this one fires
    int64_t code;
};

std::mutex forcedMutex;
std::vector<Forced> forced;

}  // namespace

std::atomic<bool> anyForcedResult{false};

bool takeForcedResultSlow(const char* operation, int64_t* code) {
    std::lock_guard lock(forcedMutex);
    bool fired = false;
    for (auto it = forced.begin(); it != forced.end();) {
        // Counting goes on after an entry has fired. If two fall due on the same call, both are
        // removed and the one added first supplies the code.
        if (it->operation == operation && --it->remaining == 0) {
            if (!fired) *code = it->code;
            fired = true;
            it = forced.erase(it);
        } else {
            ++it;
        }
    }
    anyForcedResult = !forced.empty();
    return fired;
}

}  // namespace zrhost::regex

namespace zrhost {

void RegexHost::forceResult(const std::string& operation, int64_t code, int nth) {
    std::lock_guard lock(regex::forcedMutex);
    regex::forced.push_back({operation, nth < 1 ? 1 : nth, code});
    regex::anyForcedResult = true;
}

void RegexHost::clearForcedResults() {
    std::lock_guard lock(regex::forcedMutex);
    regex::forced.clear();
    regex::anyForcedResult = false;
}

}  // namespace zrhost
