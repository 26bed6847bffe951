#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The bytes of one file on their way to the disk. They are written under a
// fresh temporary name in the target's folder and moved onto the target only
// by Commit(), once complete and on the disk, so the target is never a
// half-written file; without Commit() the temporary file is removed again.
//
// The caller fills chunks of kChunkSize bytes in memory; each full chunk is
// written out by a thread of the writer (which also starts the disk on what
// is complete) while the caller fills the next one. Failures of that thread
// come back as std::system_error from the next Room() or from Commit().
class StlFileWriter {
public:
    static constexpr std::size_t kChunkSize = std::size_t(1) << 20;

    // Creates the temporary file; throws std::system_error when it cannot.
    explicit StlFileWriter(const std::filesystem::path& target);
    ~StlFileWriter();

    StlFileWriter(const StlFileWriter&) = delete;
    StlFileWriter& operator=(const StlFileWriter&) = delete;

    // The free bytes at the end of the current chunk, `available` of them and
    // at least `atLeast` (at most kChunkSize): a chunk with less room left is
    // handed over first. Filled() then counts what the caller put there.
    unsigned char* Room(std::size_t atLeast, std::size_t& available);
    void Filled(std::size_t count);

    // Replaces `size` bytes at `offset` of what was filled so far (a header
    // whose content is known only at the end); after the last Filled().
    void Overwrite(std::uint64_t offset, const void* bytes, std::size_t size);

    // Writes out what is left, waits until the file is on the disk, closes
    // it and moves it onto the target, replacing a file of that name in one
    // step.
    void Commit();

private:
    // Room to run ahead, so neither thread waits on the other often: each
    // wait costs a wake-up, which on a busy machine can take milliseconds.
    static constexpr std::size_t kChunks = 8;

    void HandOver();
    void WriteChunks();
    void StopThread();
    [[noreturn]] void Fail(int error, const char* what) const;

    std::filesystem::path _target;
    std::filesystem::path _path;
    int _fd = -1;
    bool _committed = false;

    std::unique_ptr<unsigned char[]> _memory; // kChunks chunks, filled in turn
    std::size_t _used = 0;                     // bytes in the chunk being filled

    // Shared with the writing thread.
    std::mutex _mutex;
    std::condition_variable _changed;
    std::size_t _sizes[kChunks] = {};
    std::uint64_t _handedOver = 0; // chunks given to the thread
    std::uint64_t _written = 0;    // chunks it is done with
    bool _closing = false;
    int _error = 0; // the first failure of a write, as errno
    std::thread _thread;
};
