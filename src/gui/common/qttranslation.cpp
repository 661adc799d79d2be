#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "langresource.h"

namespace app {

namespace {

// The one translator of Qt's texts, owned by the application object.
QPointer<QTranslator>& Installed() {
  static QPointer<QTranslator> translator;
  return translator;
}

}  // namespace

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallQtTranslation(const QString& language, const TLanguageFile& file) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  QPointer<QTranslator>& installed = Installed();
  // The previous language's texts go first, so a switch to English or to a language
  // whose file is missing shows no text of the earlier one.
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  const QString name = TLangResource::QtTranslationName(language, file);
  if (name.isEmpty()) return false;
  auto* translator = new QTranslator(application);
  if (!translator->load(name, QtTranslationsFolder())) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

}  // namespace app
