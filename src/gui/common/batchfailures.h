#pragma once
// How a window tells the failures of a batch once it is over: one error box, a single
// failure as its message alone, several as a list that names each file under a line
// that says how many failed and how many were written.

#include <QString>
#include <QStringList>

class QWidget;

namespace app {

struct TBatchResult;

// How many files one box lists before it only counts the rest.
inline constexpr int kFailuresListed = 12;

// The lines, paths in the system's form, the ones past kFailuresListed counted.
QString ListOfFailureLines(const QStringList& lines);
// The error box of a batch's failures over `parent`; nothing when none failed.
void ShowBatchFailures(QWidget* parent, const TBatchResult& result);

}  // namespace app
