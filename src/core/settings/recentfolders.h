#pragma once
// The folders the user opened, newest first, up to a maximum the user sets: the history
// behind the main window's history menu and the recent folders dialog, kept as the
// General settings HistoryList and NumberRecentFolders.
//
// Folders are compared by their cleaned path (QDir::cleanPath: "/music/Rock/" is
// "/music/Rock") and otherwise exactly: the file system tells letter case apart, so
// "/music/Rock" and "/music/rock" are two folders.

#include <QString>
#include <QStringList>

namespace app {

struct TGeneralSettings;

class TRecentFolders {
 public:
  // The range of the maximum; a stored value outside it is brought into it, so a large
  // number keeps the most folders rather than wrapping round to none.
  static constexpr int kMinFolders = 0;
  static constexpr int kMaxFolders = 100;
  static constexpr int kDefaultFolders = 10;
  static int ClampMaximum(int maximum);
  // The path a folder is kept and compared under; empty for an empty path.
  static QString CleanPath(const QString& folder);

  TRecentFolders() = default;
  // The list as stored (in its order, not shortened) and the maximum, clamped.
  TRecentFolders(QStringList folders, int maximum);
  static TRecentFolders FromSettings(const TGeneralSettings& settings);
  // Puts the list and the maximum into the settings.
  void ToSettings(TGeneralSettings& settings) const;

  const QStringList& Folders() const { return Folders_; }
  int Count() const { return int(Folders_.size()); }
  int Maximum() const { return Maximum_; }
  // A lower maximum leaves the list as it is until the next folder is recorded.
  void SetMaximum(int maximum) { Maximum_ = ClampMaximum(maximum); }
  // The position of `folder` (compared by its cleaned path), -1 when it is not listed.
  int IndexOf(const QString& folder) const;

  // Records a folder the user opened: a listed folder moves to the top, keeping the path
  // it was listed under; another goes in at the top. Then the oldest entries go until
  // the maximum holds. A maximum of 0 records nothing and leaves the list alone, as
  // does an empty path. True when the list changed.
  bool Record(const QString& folder);
  // Removes the entry of `folder`; true when it was listed.
  bool Remove(const QString& folder);
  void Clear() { Folders_.clear(); }

  bool operator==(const TRecentFolders&) const = default;

 private:
  QStringList Folders_;
  int Maximum_ = kDefaultFolders;
};

}  // namespace app
