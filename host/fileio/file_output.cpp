/*
 * Turns each load of "zrfileio" into an in-memory stream and tallies what is done with it. The
 * parameter block travels from createExtInstance through the table's loadExtension to the factory
 * registered by the constructor, which calls open. The stream handed back points to its
 * FileOutput, and the static stream functions use that pointer to reach the shared records and
 * counters, which are guarded by mutex_. A stream is deleted by its release, not by its close, so
 * close has to come first and the FileOutput has to outlive both.
 */
#include "fileio/file_output.h"

namespace zrhost {

struct FileOutput::Stream {
    // Must stay the first member: the stream functions receive the address of base and cast it
    // back to Stream.
    zrStream base;
    FileOutput* owner;
    std::u16string fileRef;
    bool closed;
};

const zrStreamVt FileOutput::kStreamVt = {{streamRelease}, streamWrite, streamClose};

FileOutput::FileOutput(Kernel& kernel) : kernel_(kernel) {
    kernel.registerExtension("zrfileio", [this](Kernel&, void* context) { return open(context); });
}

FileOutput::~FileOutput() {
    // The registered factory holds this object's address, so it is replaced by one that yields no
    // stream; a later load then gets null instead of calling into a destroyed object.
    kernel_.registerExtension("zrfileio", [](Kernel&, void*) -> void* { return nullptr; });
}

void FileOutput::install() {
    kernel_.mutableTable()->createExtInstance = createExtInstance;
}

// The named extension is loaded through the kernel with the whole parameter
// block as its context.
void* FileOutput::createExtInstance(const zrKernelTable* table, const void* parameters, uint64_t, uint64_t) {
    auto* block = static_cast<const zrExtInstanceParams*>(parameters);
    if (!table || !block || !block->extension) return nullptr;
    return table->loadExtension(table, block->extension, static_cast<uint32_t>(block->extensionLength),
                                const_cast<zrExtInstanceParams*>(block));
}

void* FileOutput::open(const void* context) {
    auto* block = static_cast<const zrExtInstanceParams*>(context);
    if (!block) return nullptr;
    auto* details = static_cast<const zrFileOutputParams*>(block->details);
    Opening opening;
    opening.extension.assign(block->extension, static_cast<size_t>(block->extensionLength));
    if (details) {
        if (details->fileRef) opening.fileRef.assign(details->fileRef, static_cast<size_t>(details->fileRefLength));
        opening.mode = details->mode;
        opening.recordLength = details->recordLength;
    }
    // Without a details record this stays false, even when the block's own reserved fields are 0.
    opening.reservedZero = block->reserved0 == 0 && block->reserved1 == 0 && details &&
                           details->reserved0 == 0 && details->reserved1 == 0;
    std::lock_guard lock(mutex_);
    opening.made = details && details->fileRef && !failCreation_;
    // Recorded before the early return, so that refused creations show up in openings() too.
    openings_.push_back(opening);
    if (!opening.made) return nullptr;
    auto* stream = new Stream{{&kStreamVt}, this, opening.fileRef, false};
    ++live_;
    return &stream->base;
}

uint32_t FileOutput::streamRelease(void* self) {
    auto* stream = static_cast<Stream*>(self);
    // Read before the delete, because the kernel is told through the owner once the stream is
    // gone.
    FileOutput* owner = stream->owner;
    {
        std::lock_guard lock(owner->mutex_);
        if (!stream->closed) ++owner->releasedOpen_;
        --owner->live_;
    }
    delete stream;
    // Balances the load counted in Kernel::tableLoadExtension; it runs after mutex_ is let go, as
    // the kernel takes its own lock.
    owner->kernel_.noteRelease("zrfileio");
    return 0;
}

uint32_t FileOutput::streamWrite(zrStream* self, const char16_t* text, int64_t units, uint32_t flags) {
    auto* stream = reinterpret_cast<Stream*>(self);
    FileOutput* owner = stream->owner;
    std::lock_guard lock(owner->mutex_);
    // Counted before any check, so refused writes also move the count that failWriteAt_ is
    // compared with.
    ++owner->writes_;
    if (stream->closed) {
        ++owner->misuses_;
        return owner->failStatus_;
    }
    if (owner->failWriteAt_ && owner->writes_ == owner->failWriteAt_) return owner->failStatus_;
    Record record;
    // A null text or a count of 0 or less still keeps a record, with empty text and the given
    // flags.
    if (text && units > 0) record.text.assign(text, static_cast<size_t>(units));
    record.flags = flags;
    owner->records_[stream->fileRef].push_back(std::move(record));
    return 0;
}

uint32_t FileOutput::streamClose(zrStream* self) {
    auto* stream = reinterpret_cast<Stream*>(self);
    FileOutput* owner = stream->owner;
    std::lock_guard lock(owner->mutex_);
    ++owner->closes_;
    // A repeated close counts as a misuse but still answers 0.
    if (stream->closed) ++owner->misuses_;
    stream->closed = true;
    return 0;
}

void FileOutput::failCreation(bool fail) {
    std::lock_guard lock(mutex_);
    failCreation_ = fail;
}

void FileOutput::failWriteAt(uint64_t nth, uint32_t status) {
    std::lock_guard lock(mutex_);
    // Stored as an absolute count: with 5 writes made and nth 2, the 7th write fails. The count
    // only grows, so one setting fails one write.
    failWriteAt_ = nth ? writes_ + nth : 0;
    failStatus_ = status;
}

std::vector<FileOutput::Opening> FileOutput::openings() const {
    std::lock_guard lock(mutex_);
    return openings_;
}

std::vector<FileOutput::Record> FileOutput::records(const std::u16string& fileRef) const {
    std::lock_guard lock(mutex_);
    auto it = records_.find(fileRef);
    return it == records_.end() ? std::vector<Record>{} : it->second;
}

std::vector<std::u16string> FileOutput::texts(const std::u16string& fileRef) const {
    std::vector<std::u16string> out;
    // records() takes the lock itself and returns a copy; holding mutex_ here as well would
    // deadlock.
    for (auto& record : records(fileRef)) out.push_back(record.text);
    return out;
}

uint64_t FileOutput::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

int FileOutput::liveStreams() const {
    std::lock_guard lock(mutex_);
    return live_;
}

int FileOutput::closes() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

int FileOutput::releasedOpen() const {
    std::lock_guard lock(mutex_);
    return releasedOpen_;
}

int FileOutput::misuses() const {
    std::lock_guard lock(mutex_);
    return misuses_;
}

void FileOutput::forgetMisuse() {
    std::lock_guard lock(mutex_);
    releasedOpen_ = 0;
    misuses_ = 0;
}

}  // namespace zrhost
