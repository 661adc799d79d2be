/*
 * Computes the order of row indices that sorts a column's cell texts by a method and order,
 * leaving the keys untouched; stable sorting keeps equal cells in their original order.
 */
#include "listsort.h"

#include <algorithm>
#include <numeric>

namespace app {

std::vector<int> SortPermutation(std::span<const QStringView> keys, TSortMethod method, TSortOrder order) {
  std::vector<int> permutation(keys.size());
  std::iota(permutation.begin(), permutation.end(), 0);
  if (order == soNone) return permutation;
  const int sign = order == soDescending ? -1 : 1;
  std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
    return sign * CompareCells(method, keys[size_t(a)], keys[size_t(b)]) < 0;
  });
  return permutation;
}

}  // namespace app
