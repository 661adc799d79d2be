/*
 * Computes a row order from one column's texts, and optionally a second column for ties, without
 * moving the rows. Both overloads parse every key once into TSortKeys and let StableOrder sort the
 * indexes.
 */
#include "listsort.h"

#include <algorithm>
#include <numeric>

namespace app {

std::vector<int> SortPermutation(std::span<const QStringView> keys, TSortMethod method, TSortOrder order) {
  std::vector<int> permutation(keys.size());
  std::iota(permutation.begin(), permutation.end(), 0);
  if (order == soNone) return permutation;
  // Keys parsed once, then compared: a list of 100,000 rows sorts in one pass over them.
  const TSortKeys sortKeys(keys, method);
  // Only the result of Compare is negated, so equal keys still compare as 0 and keep their old
  // relative order when descending.
  const int sign = order == soDescending ? -1 : 1;
  const std::vector<uint32_t> sorted =
      StableOrder(keys.size(), [&](uint32_t a, uint32_t b) { return sign * sortKeys.Compare(a, b) < 0; });
  // StableOrder gives unsigned indexes; they are copied over the identity order, one per row.
  std::copy(sorted.begin(), sorted.end(), permutation.begin());
  return permutation;
}

std::vector<int> SortPermutation(std::span<const QStringView> keys, TSortMethod method, TSortOrder order,
                                 std::span<const QStringView> thenKeys, TSortMethod thenMethod) {
  // With one then-key per row missing, the tie-break is dropped rather than read past the end.
  if (thenKeys.size() != keys.size()) return SortPermutation(keys, method, order);
  std::vector<int> permutation(keys.size());
  std::iota(permutation.begin(), permutation.end(), 0);
  if (order == soNone) return permutation;
  const TSortKeys sortKeys(keys, method);
  const TSortKeys thenSortKeys(thenKeys, thenMethod);
  const int sign = order == soDescending ? -1 : 1;
  const std::vector<uint32_t> sorted = StableOrder(keys.size(), [&](uint32_t a, uint32_t b) {
    const int c = sortKeys.Compare(a, b);
    // The sign applies only to the first key: ties are always broken in ascending order of the
    // second.
    return c != 0 ? sign * c < 0 : thenSortKeys.Compare(a, b) < 0;
  });
  std::copy(sorted.begin(), sorted.end(), permutation.begin());
  return permutation;
}

}  // namespace app
