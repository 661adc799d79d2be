#pragma once
// TFolderTreeModel: the model of the folder tree. QFileSystemModel takes in every entry of
// a folder it reads, files too, and asks its icon provider for each one's icon and type
// name, even where only folders are shown; Qt's own provider guesses a file's MIME type
// for that, which reads the file. A file that never answers a read (/proc/kmsg) then holds
// the window up for good. Here an entry's icon and type come from what the file system
// says it is, never from its content, and a folder the user cannot open is marked so.

#include <memory>

#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QIcon>
#include <QString>

namespace app {

// Icons and type names by the kind of an entry alone: a drive (the root), a folder,
// anything else. Nothing is opened or read.
class TFolderIconProvider : public QAbstractFileIconProvider {
 public:
  TFolderIconProvider(QIcon drive, QIcon folder, QIcon file);

  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

 private:
  QIcon Drive_;
  QIcon Folder_;
  QIcon File_;
};

namespace detail {
// Made before the model and gone after it: the model uses its provider to the end.
struct TFolderIconProviderHolder {
  std::unique_ptr<TFolderIconProvider> Provider;
};
}  // namespace detail

class TFolderTreeModel : private detail::TFolderIconProviderHolder, public QFileSystemModel {
 public:
  explicit TFolderTreeModel(QObject* parent = nullptr);

  // A folder that cannot be opened shows a greyed icon and greyed text, and says so in
  // its tooltip and accessible description.
  QVariant data(const QModelIndex& index, int role) const override;
  // Whether `index` is a folder the user may not list (neither read nor search).
  bool IsUnreadable(const QModelIndex& index) const;
  // What an unreadable folder says, in the language applied.
  void SetUnreadableText(const QString& text) { UnreadableText_ = text; }
  const QString& UnreadableText() const { return UnreadableText_; }

 private:
  QIcon UnreadableIcon_;
  QString UnreadableText_ = QStringLiteral("This folder cannot be read.");
};

}  // namespace app
