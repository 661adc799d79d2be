#include "tagmask.h"

namespace app {

bool MaskValuesEmpty(const TMaskValues& values) {
  for (const QString& value : values)
    if (!value.isEmpty()) return false;
  return true;
}

bool MaskFieldIsNumber(TMaskField field) { return field == mfYear || field == mfTrack || field == mfDisk; }

bool IsPlainInteger(const QString&) { return false; }

TParsedMask ParseFileNameMask(const QString&) { return {}; }

TMaskValues MatchFileName(const TParsedMask&, const QString&) { return {}; }

QString RunningNumber(const TRenameOptions&, int64_t) { return {}; }

QString ProposedFileName(const TRenameOptions&, const TMaskValues&, int64_t, const QString& currentName) {
  return currentName;
}

QString CleanFileName(const QString& proposed) { return proposed; }

}  // namespace app
