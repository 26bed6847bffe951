#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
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

    std::size_t size() const { return _size; }

    void push_back(const T& value)
    {
        if ((_size & (BLOCK_SIZE - 1)) == 0)
            _blocks.push_back(std::make_unique_for_overwrite<T[]>(BLOCK_SIZE));
        _blocks.back()[_size & (BLOCK_SIZE - 1)] = value;
        ++_size;
    }

    // Appends `count` default values and returns the index of the first.
    std::size_t grow(std::size_t count)
    {
        std::size_t first = _size;
        for (std::size_t i = 0; i < count; ++i)
            push_back(T{});
        return first;
    }

    T& operator[](std::size_t index) { return _blocks[index >> BLOCK_BITS][index & (BLOCK_SIZE - 1)]; }
    const T& operator[](std::size_t index) const { return _blocks[index >> BLOCK_BITS][index & (BLOCK_SIZE - 1)]; }

    void clear()
    {
        _blocks.clear();
        _size = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> _blocks;
    std::size_t _size = 0;
};
