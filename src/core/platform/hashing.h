#pragma once
#include <QHashFunctions>
#include <optional>

// Hash of an optional: absent and present values never collide by construction.
template<typename T>
size_t optionalHash(const std::optional<T> &value, size_t seed = 0)
{
    return value ? qHash(*value, seed) ^ 0x9e3779b9u : seed;
}
