#include "editor/print/StlFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writeback of what is complete is started in steps of this size, so the
// flush before the rename has little left to wait for.
constexpr std::uint64_t kWritebackStep = std::uint64_t(2) << 20;

} // namespace

StlFileWriter::StlFileWriter(const std::filesystem::path& target) : _target(target)
{
    const std::filesystem::path folder = target.parent_path();
    std::random_device random;
    // Exclusive creation, so a name someone else holds is never reused.
    for (int attempt = 0; attempt < 16 && _fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", random(), random());
        _path = folder / ("." + target.filename().string() + suffix);
        _fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (_fd < 0 && errno != EEXIST)
            break;
    }
    if (_fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create " + _path.string());
    _memory = std::make_unique_for_overwrite<unsigned char[]>(kChunks * kChunkSize);
}

StlFileWriter::~StlFileWriter()
{
    StopThread();
    if (_fd >= 0)
        ::close(_fd);
    if (!_committed) {
        std::error_code ignored;
        std::filesystem::remove(_path, ignored);
    }
}

unsigned char* StlFileWriter::Room(std::size_t atLeast, std::size_t& available)
{
    if (kChunkSize - _used < atLeast)
        HandOver();
    available = kChunkSize - _used;
    return _memory.get() + (_handedOver % kChunks) * kChunkSize + _used;
}

void StlFileWriter::Filled(std::size_t count) { _used += count; }

void StlFileWriter::Overwrite(std::uint64_t offset, const void* bytes, std::size_t size)
{
    if (_handedOver == 0 && offset + size <= _used) { // still in the first chunk
        std::memcpy(_memory.get() + offset, bytes, size);
        return;
    }
    if (_used != 0)
        HandOver();
    StopThread();
    if (_error != 0)
        Fail(_error, "cannot write ");
    const auto* from = static_cast<const unsigned char*>(bytes);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(_fd, from + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail(n < 0 ? errno : EIO, "cannot write ");
        done += static_cast<std::size_t>(n);
    }
}

void StlFileWriter::HandOver()
{
    if (!_thread.joinable())
        _thread = std::thread([this] { WriteChunks(); });
    std::unique_lock lock(_mutex);
    _sizes[_handedOver % kChunks] = _used;
    ++_handedOver;
    _used = 0;
    _changed.notify_all();
    // The next chunk is free once the thread is done with its last turn.
    _changed.wait(lock, [this] { return _handedOver - _written < kChunks || _error != 0; });
    if (_error != 0)
        Fail(_error, "cannot write ");
}

void StlFileWriter::WriteChunks()
{
    std::uint64_t bytes = 0;   // written to the file
    std::uint64_t started = 0; // whose writing to the disk was started
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _written < _handedOver || _closing; });
        if (_written == _handedOver)
            return;
        const std::size_t chunk = _written % kChunks;
        const std::size_t size = _sizes[chunk];
        const bool failed = _error != 0;
        lock.unlock();
        int error = 0;
        // After a failure the chunks are only taken back, so the caller never waits.
        for (std::size_t done = 0; !failed && done < size;) {
            const ssize_t n = ::write(_fd, _memory.get() + chunk * kChunkSize + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        bytes += size;
#if defined(__linux__)
        if (!failed && error == 0 && bytes - started >= kWritebackStep) {
            ::sync_file_range(_fd, static_cast<off_t>(started), static_cast<off_t>(bytes - started),
                              SYNC_FILE_RANGE_WRITE);
            started = bytes;
        }
#endif
        lock.lock();
        if (error != 0 && _error == 0)
            _error = error;
        ++_written;
        _changed.notify_all();
    }
}

void StlFileWriter::StopThread()
{
    if (!_thread.joinable())
        return;
    {
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _changed.notify_all();
    _thread.join();
}

void StlFileWriter::Commit()
{
    if (_used != 0)
        HandOver();
    StopThread();
    if (_error != 0)
        Fail(_error, "cannot write ");
    // On the disk before the rename, so the target is never a half-written file.
    if (::fsync(_fd) != 0)
        Fail(errno, "cannot write ");
    const int fd = _fd;
    _fd = -1;
    if (::close(fd) != 0)
        Fail(errno, "cannot write ");
    std::filesystem::rename(_path, _target);
    _committed = true;
}

void StlFileWriter::Fail(int error, const char* what) const
{
    throw std::system_error(error, std::generic_category(), what + _path.string());
}
