/*
 * Keeps the list of recently opened folders. The constructor and SetMaximum clamp the maximum.
 * IndexOf finds an entry by its cleaned path, and Record and Remove both locate entries through
 * it. FromSettings and ToSettings copy the list and the maximum to and from the General settings
 * group.
 */
#include "recentfolders.h"

#include <algorithm>

#include <QDir>

#include "mainsettings.h"

namespace app {

// A stored 500 becomes 100, and -3 becomes 0.
int TRecentFolders::ClampMaximum(int maximum) { return std::clamp(maximum, kMinFolders, kMaxFolders); }

QString TRecentFolders::CleanPath(const QString& folder) {
  return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

TRecentFolders::TRecentFolders(QStringList folders, int maximum)
    : Folders_(std::move(folders)), Maximum_(ClampMaximum(maximum)) {}

TRecentFolders TRecentFolders::FromSettings(const TGeneralSettings& settings) {
  return TRecentFolders(settings.HistoryList, settings.NumberRecentFolders);
}

void TRecentFolders::ToSettings(TGeneralSettings& settings) const {
  settings.HistoryList = Folders_;
  settings.NumberRecentFolders = Maximum_;
}

int TRecentFolders::IndexOf(const QString& folder) const {
  const QString path = CleanPath(folder);
  if (path.isEmpty()) return -1;
  // Stored entries are cleaned here too, since the constructor keeps the list as stored.
  for (int i = 0; i < Count(); ++i)
    if (CleanPath(Folders_[i]) == path) return i;
  return -1;
}

bool TRecentFolders::Record(const QString& folder) {
  const QString path = CleanPath(folder);
  if (Maximum_ <= 0 || path.isEmpty()) return false;
  // This copy lets the result report a change: recording the folder already at the top, with the
  // list within the maximum, returns false.
  const QStringList before = Folders_;
  const int index = IndexOf(path);
  if (index >= 0) Folders_.move(index, 0);
  else Folders_.prepend(path);
  // A maximum lowered since the last folder takes effect now; the folder just opened is
  // at the top and stays.
  while (Count() > Maximum_) Folders_.removeLast();
  return Folders_ != before;
}

bool TRecentFolders::Remove(const QString& folder) {
  const int index = IndexOf(folder);
  if (index < 0) return false;
  Folders_.removeAt(index);
  return true;
}

}  // namespace app
