#pragma once
// The order of a list's rows by one column: computed once over the column's texts, so a
// list of 100,000 rows is put in order in one pass and then moved in one step.

#include <span>
#include <vector>

#include <QString>

#include "filerow.h"

namespace app {

// The row positions in their new order: result[k] is the old position of the row that
// goes to position k. Rows whose keys compare equal keep their relative order; soNone
// leaves the order as it is.
std::vector<int> SortPermutation(std::span<const QStringView> keys, TSortMethod method, TSortOrder order);
// The same, with rows of equal keys put in ascending order of `thenKeys` (one per row)
// by `thenMethod`: the files of one folder by name when the list is sorted by folder.
std::vector<int> SortPermutation(std::span<const QStringView> keys, TSortMethod method, TSortOrder order,
                                 std::span<const QStringView> thenKeys, TSortMethod thenMethod);

}  // namespace app
