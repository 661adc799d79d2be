// sonivex-langtool: writes the English language file from the built-in texts, writes a
// marked copy of it, and checks files against the key catalogue. scripts/make-languages
// and the tests call it; translators may run "check" on their own files.

#include <cstdio>

#include <QFile>
#include <QSaveFile>
#include <QString>

#include "langfile.h"
#include "langtemplate.h"

namespace {

// Prints the usage text to stderr and returns 2, so a wrong command line gives a different exit
// status from a failed write or check, which both return 1.
int Usage() {
  std::fputs(
      "usage: sonivex-langtool english FILE          write the English language file\n"
      "       sonivex-langtool pseudo FILE [MARKER [NAME]]\n"
      "                                              write every English text behind MARKER "
      "(\xC2\xA4)\n"
      "       sonivex-langtool check-english FILE    FILE is what 'english' writes now\n"
      "       sonivex-langtool check FILE...         FILE has every key, no other, same "
      "placeholders\n",
      stderr);
  return 2;
}

bool Write(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes into a temporary file and commit() moves it over the path, so an open error,
  // a short write or a failed commit leaves any existing file at the path as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    std::fprintf(stderr, "sonivex-langtool: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
  }
  return true;
}

int CheckEnglish(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s: cannot read: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return 1;
  }
  const QByteArray have = file.readAll();
  const QByteArray want = app::MakeEnglishLanguageFile();
  // Only an exact byte match passes; anything else returns 1 below, even after a difference is
  // reported.
  if (have == want) return 0;
  const QList<QByteArray> a = have.split('\n'), b = want.split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QByteArray x = i < a.size() ? a[i] : QByteArray("(end of file)");
    const QByteArray y = i < b.size() ? b[i] : QByteArray("(end of file)");
    if (x != y) {
      std::fprintf(stderr,
                   "%s: line %lld is\n  %s\nwhere the built-in texts give\n  %s\n"
                   "Run scripts/make-languages to write it anew.\n",
                   qPrintable(path), static_cast<long long>(i + 1), x.constData(), y.constData());
      break;
    }
  }
  return 1;
}

int Check(const QString& path) {
  // A missing path gets its own message and status 1 before the file is loaded.
  if (!QFile::exists(path)) {
    std::fprintf(stderr, "%s: no such file\n", qPrintable(path));
    return 1;
  }
  const QStringList problems = app::TranslationProblems(app::TLanguageFile::Load(path));
  for (const QString& p : problems)
    std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(p));
  return problems.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A command with the wrong number of arguments, such as "english FILE extra" (argc 4), matches
  // no branch and falls through to Usage, returning 2.
  if (argc < 3) return Usage();
  const QString command = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (command == QLatin1String("english") && argc == 3)
    return Write(path, app::MakeEnglishLanguageFile()) ? 0 : 1;
  if (command == QLatin1String("pseudo") && argc <= 5) {
    // With argc 4 only the marker is given and the name stays "Pseudo"; with argc 3 both defaults
    // apply.
    const QString marker = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(u"\u00A4");
    const QString name = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("Pseudo");
    return Write(path, app::MakePseudoLanguageFile(marker, name)) ? 0 : 1;
  }
  if (command == QLatin1String("check-english") && argc == 3) return CheckEnglish(path);
  if (command == QLatin1String("check")) {
    int status = 0;
    // Each file is checked even after one fails, and OR-ing the 0 or 1 results gives 1 if any file
    // has problems.
    for (int i = 2; i < argc; ++i) status |= Check(QString::fromLocal8Bit(argv[i]));
    return status;
  }
  return Usage();
}
