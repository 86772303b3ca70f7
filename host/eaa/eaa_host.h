// The host's associative arrays and their iterators as one object: it owns
// the two factories that a program's global block names (hashFactory,
// iteratorFactory), counts the arrays and iterators they make, and lets
// tests make "zreaaCreate", "zreaaFind", "zreaaAdd" or "zreaiCreate" answer
// a status (the creations answer null). Destroy it after every array and
// iterator has been released.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "zr/eaa.h"

namespace zrhost {

struct EaaState;
struct HashFactory;
struct IteratorFactory;

class EaaHost {
public:
    EaaHost();
    ~EaaHost();
    EaaHost(const EaaHost&) = delete;
    EaaHost& operator=(const EaaHost&) = delete;

    zreaaFactory* hashFactory();
    zreaiFactory* iteratorFactory();

    void failAt(const std::string& service, uint64_t nth, uint32_t status);
    void clearFaults();
    uint64_t calls(const std::string& service) const;

    int64_t liveHashes() const;
    int64_t liveIterators() const;

    // What a live array was made with, and how many values it holds.
    static const std::string& nameOf(zreaaHash* hash);
    static const std::array<uint8_t, 56>& parametersOf(zreaaHash* hash);
    static size_t sizeOf(zreaaHash* hash);

private:
    std::unique_ptr<EaaState> state_;
    std::unique_ptr<HashFactory> hashes_;
    std::unique_ptr<IteratorFactory> iterators_;
};

}  // namespace zrhost
