#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// An append-only sequence stored in fixed blocks. Growing never copies what
// is already stored, so a reader's tables cost their size plus at most one
// block, instead of the up to three times a doubling vector needs while it
// moves.
template <typename T, std::size_t BLOCK_BITS = 12>
class NrbfChunkedVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t BLOCK_SIZE = std::size_t(1) << BLOCK_BITS;

    NrbfChunkedVector() = default;
    NrbfChunkedVector(NrbfChunkedVector&& other) noexcept
        : _blocks(std::move(other._blocks)), _last(std::exchange(other._last, nullptr)),
          _size(std::exchange(other._size, 0))
    {
    }
    NrbfChunkedVector& operator=(NrbfChunkedVector&& other) noexcept
    {
        _blocks = std::move(other._blocks);
        _last = std::exchange(other._last, nullptr);
        _size = std::exchange(other._size, 0);
        return *this;
    }

    std::size_t size() const { return _size; }

    void push_back(const T& value)
    {
        if ((_size & (BLOCK_SIZE - 1)) == 0) [[unlikely]]
            AddBlock();
        _last[_size & (BLOCK_SIZE - 1)] = value;
        ++_size;
    }

    // Appends `count` places the caller fills in; returns the index of the first.
    std::size_t grow(std::size_t count)
    {
        std::size_t first = _size;
        for (std::size_t i = 0; i < count; ++i) {
            if ((_size & (BLOCK_SIZE - 1)) == 0) [[unlikely]]
                AddBlock();
            ++_size;
        }
        return first;
    }

    T& operator[](std::size_t index) { return _blocks[index >> BLOCK_BITS][index & (BLOCK_SIZE - 1)]; }
    const T& operator[](std::size_t index) const { return _blocks[index >> BLOCK_BITS][index & (BLOCK_SIZE - 1)]; }

    void clear()
    {
        _blocks.clear();
        _last = nullptr;
        _size = 0;
    }

private:
    [[gnu::noinline]] void AddBlock()
    {
        _blocks.push_back(std::make_unique_for_overwrite<T[]>(BLOCK_SIZE));
        _last = _blocks.back().get();
    }

    std::vector<std::unique_ptr<T[]>> _blocks;
    T* _last = nullptr;
    std::size_t _size = 0;
};
