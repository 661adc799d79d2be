#include "foldertreemodel.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

namespace app {

TFolderIconProvider::TFolderIconProvider(QIcon drive, QIcon folder, QIcon file)
    : Drive_(std::move(drive)), Folder_(std::move(folder)), File_(std::move(file)) {}

QIcon TFolderIconProvider::icon(IconType type) const {
  switch (type) {
    case Drive:
    case Computer: return Drive_;
    case File: return File_;
    default: return Folder_;
  }
}

QIcon TFolderIconProvider::icon(const QFileInfo& info) const {
  // The kind comes from the entry's status alone, never from its content.
  if (info.isRoot()) return Drive_;
  return info.isDir() ? Folder_ : File_;
}

QString TFolderIconProvider::type(const QFileInfo& info) const {
  // The model sorts by it and shows it in a column the tree hides.
  if (info.isRoot()) return QStringLiteral("Drive");
  return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
}

TFolderTreeModel::TFolderTreeModel(QObject* parent) : QFileSystemModel(parent) {
  QStyle* style = QApplication::style();
  const QIcon folder = style->standardIcon(QStyle::SP_DirIcon);
  Provider = std::make_unique<TFolderIconProvider>(style->standardIcon(QStyle::SP_DriveHDIcon), folder,
                                                   style->standardIcon(QStyle::SP_FileIcon));
  setIconProvider(Provider.get());
  // No look for a folder's own icon either: that too would read a file in it.
  setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
  // The folder icon as a disabled control shows it: greyed, as the folder's name is.
  for (const int size : {16, 22, 32}) UnreadableIcon_.addPixmap(folder.pixmap(size, QIcon::Disabled));
}

bool TFolderTreeModel::IsUnreadable(const QModelIndex& index) const {
  if (!index.isValid()) return false;
  // The model's own record of the folder: the permissions are asked of the system once.
  const QFileInfo info = fileInfo(index);
  return info.isDir() && !(info.isReadable() && info.isExecutable());
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
  if (index.isValid() && index.column() == 0) {
    switch (role) {
      case Qt::DecorationRole:
        if (IsUnreadable(index)) return UnreadableIcon_;
        break;
      case Qt::ForegroundRole:
        if (IsUnreadable(index)) return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        break;
      case Qt::ToolTipRole:
      case Qt::AccessibleDescriptionRole:
        if (IsUnreadable(index)) return UnreadableText_;
        break;
      default: break;
    }
  }
  return QFileSystemModel::data(index, role);
}

}  // namespace app
