#pragma once
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

// A read-only array of T lying at any alignment, read element by element. A
// packaged file starts where the resource compiler put it, 4 bytes past an
// 8-byte boundary, where a span of 8-byte values would be undefined behaviour;
// a copy would cost its size in memory. On x86 a read is one load all the same.
template<typename T>
class PackedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PackedArray() = default;
    PackedArray(const void *data, size_t count) : m_data(static_cast<const char *>(data)), m_count(count) {}
    explicit PackedArray(std::span<const T> values) : PackedArray(values.data(), values.size()) {}

    T operator[](size_t i) const
    {
        T value;
        std::memcpy(&value, m_data + i * sizeof(T), sizeof(T));
        return value;
    }
    size_t size() const { return m_count; }
    T front() const { return (*this)[0]; }
    T back() const { return (*this)[m_count - 1]; }
    const char *bytes() const { return m_data; }
    size_t sizeBytes() const { return m_count * sizeof(T); }

    // The first index whose value is not less than `value`, in a sorted array.
    size_t lowerBound(T value) const
    {
        size_t first = 0;
        size_t count = m_count;
        while (count > 0) {
            const size_t half = count / 2;
            if ((*this)[first + half] < value) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return first;
    }

    // Each value above (or, not strictly, at least) the one before it.
    bool ascending(bool strictly) const
    {
        for (size_t i = 1; i < m_count; ++i) {
            const T before = (*this)[i - 1];
            const T value = (*this)[i];
            if (strictly ? before >= value : before > value)
                return false;
        }
        return true;
    }

private:
    const char *m_data = nullptr;
    size_t m_count = 0;
};
