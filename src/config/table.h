#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace dvrlink {

/// The first row that matches, or null.
template <typename Row, size_t N, typename Predicate>
constexpr const Row* FindRow(const Row (&table)[N], Predicate matches) {
    const Row* row = std::find_if(table, table + N, matches);
    return row == table + N ? nullptr : row;
}

template <typename Row, size_t N, typename Key>
constexpr const Row* FindRow(const Row (&table)[N], Key Row::*column, std::type_identity_t<Key> key) {
    return FindRow(table, [&](const Row& row) { return row.*column == key; });
}

}  // namespace dvrlink
