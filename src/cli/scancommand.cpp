#include "scancommand.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <QFile>
#include <QFileInfo>

#include "filerow.h"
#include "folderscan.h"
#include "tagcache.h"
#include "writeoptions.h"
#include "jsonwriter.h"

namespace cli {

namespace {

// TSV cells hold no tab or line break: a comment or lyrics text may contain both, so
// they are written as \t, \n and \r, and the backslash itself as \\.
void AppendTsvCell(std::string& out, const QString& cell) {
  // Most cells are plain ASCII: those are written as they stand, without a UTF-8 copy.
  const size_t start = out.size();
  out.resize(start + size_t(cell.size()));
  char* p = out.data() + start;
  bool plain = true;
  for (QChar c : cell) {
    const char16_t u = c.unicode();
    if (u >= 0x80 || u == u'\\' || u == u'\t' || u == u'\n' || u == u'\r') {
      plain = false;
      break;
    }
    *p++ = char(u);
  }
  if (plain) return;
  out.resize(start);
  const QByteArray utf8 = cell.toUtf8();
  for (char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

void Flush(std::string& out, bool force) {
  if (!force && out.size() < (1 << 16)) return;
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

}  // namespace

std::string ParseScanArguments(const TArguments& arguments, TScanRequest& request) {
  bool haveFolder = false;
  for (const TArgument& a : arguments) {
    if (a.Is("--recursive")) {
      request.Recursive = true;
    } else if (a.Is("--hidden")) {
      request.Hidden = true;
    } else if (a.Is("--codepage")) {
      request.CodePage = CodePageOfArgument(a);
    } else if (a.Is("--json")) {
      request.Json = true;
    } else if (a.Is("--no-cache")) {
      request.NoCache = true;
    } else if (a.Is("--read-tag")) {
      request.ReadTag = int(a.Number);
    } else if (haveFolder) {
      return "scan takes one FOLDER";
    } else {
      request.Folder = a.Value;
      haveFolder = true;
    }
  }
  if (!haveFolder) return "scan needs a FOLDER";
  return {};
}

int RunScan(const TScanRequest& request) {
  const QString folder = QFileInfo(QFile::decodeName(request.Folder.c_str())).absoluteFilePath();
  if (!QFileInfo(folder).isDir()) {
    std::fprintf(stderr, "sonivex-cli: %s: not a folder\n", request.Folder.c_str());
    return 1;
  }
  app::TLoadOptions options;
  options.SearchSubDir = request.Recursive;
  options.ShowHiddenFiles = request.Hidden;
  options.ReadTag = request.ReadTag;
  // Sorted by name only, rows of equal names (the same name in several folders) would
  // come in the order the file system lists them; sorting by path first keeps the
  // output the same on every run and machine.
  options.SortOrder = app::soNone;
  app::TFileReader reader;
  reader.ID3v1Tag.SetCodePage(request.CodePage);
  std::unique_ptr<app::TTagCache> cache;
  if (!request.NoCache) {
    cache = std::make_unique<app::TTagCache>();
    options.Cache = cache.get();
  }
  app::TFolderLoadResult load = app::LoadFolder(folder, options, reader);
  // The rows are written by name, then path: the same order as sorting by path and then,
  // keeping that order among equal names, by name. Only the order is sorted: the rows
  // are not needed in it, and moving them there cost more than the sort.
  const std::vector<app::TFileRow>& rows = load.Rows;
  const app::TSortKeys byName(rows, app::fcFileName);
  const std::vector<uint32_t> order = app::StableOrder(rows.size(), [&](uint32_t a, uint32_t b) {
    const int c = byName.Compare(a, b);
    return c != 0 ? c < 0 : rows[a].Data.Path < rows[b].Data.Path;
  });

  const auto columns = app::FileListColumns();
  std::string out;
  if (!request.Json) {
    for (int c = 0; c < app::kFileColumnCount; ++c) {
      if (c) out += '\t';
      out += columns[size_t(c)].Caption;
    }
    out += '\n';
  }
  // The rows lie at random places in the order they are written in: while one is
  // written, the texts of one a little further on, and that row itself before them, are
  // asked for from memory.
  const size_t rowCount = rows.size();
  constexpr size_t kPrefetchTexts = 4, kPrefetchRows = 8;
  for (size_t i = 0; i < rowCount; ++i) {
    if (i + kPrefetchRows < rowCount) {
      const auto* next = reinterpret_cast<const char*>(&rows[order[i + kPrefetchRows]]);
      for (size_t at = 0; at < sizeof(app::TFileRow); at += 64) __builtin_prefetch(next + at);
    }
    if (i + kPrefetchTexts < rowCount)
      for (const QString& cell : rows[order[i + kPrefetchTexts]].Cells) __builtin_prefetch(cell.constData());
    const app::TFileRow& row = rows[order[i]];
    // The stored cell where the reader keeps it as shown, else the column's cell function.
    QString made;
    const auto cell = [&row, &made](int c) -> const QString& {
      if (app::IsStoredCell(c)) return row.Cells[size_t(c)];
      made = app::FileCell(row, c);
      return made;
    };
    if (request.Json) {
      TJsonWriter json;
      json.BeginObject().Key("path").Value(row.Data.Path.toStdU16String());
      for (int c = 0; c < app::kFileColumnCount; ++c)
        json.Key(columns[size_t(c)].Caption).Value(cell(c).toStdU16String());
      json.EndObject();
      out += json.Text();
    } else {
      for (int c = 0; c < app::kFileColumnCount; ++c) {
        if (c) out += '\t';
        AppendTsvCell(out, cell(c));
      }
    }
    out += '\n';
    Flush(out, false);
  }
  Flush(out, true);
  std::fflush(stdout);

  bool failed = false;
  for (const app::TScanMessage& m : load.Messages) {
    const bool error = m.Kind == app::TScanMessage::mkError;
    failed = failed || error;
    std::fprintf(stderr, "sonivex-cli: %s: %s%s\n", m.Path.toUtf8().constData(), error ? "" : "warning: ",
                 m.Text.toUtf8().constData());
  }
  // What the reader had to read around, file by file: such a file is worth a repair.
  for (const app::TFileRow& row : rows)
    for (const QString& text : row.Data.ReadWarnings)
      std::fprintf(stderr, "sonivex-cli: %s: warning: %s\n", row.Data.Path.toUtf8().constData(),
                   text.toUtf8().constData());
  // Removing what a save that never ended left is worth a line, never a failure.
  for (const app::TRemovedCopies& removed : load.RemovedCopies)
    std::fprintf(stderr, "sonivex-cli: warning: %s\n",
                 app::RemovedCopiesText(removed.Count, removed.Folder).toUtf8().constData());
  // A cache that is off or was rebuilt is worth a line, never a failure: the rows are
  // the same without it.
  if (cache && !cache->Status().isEmpty())
    std::fprintf(stderr, "sonivex-cli: warning: %s\n", cache->Status().toUtf8().constData());
  std::fprintf(stderr, "Files: %zu, total time: %s, total size: %lld bytes (%s)\n", rowCount,
               app::FormatSeconds(load.Totals.TotalTime).toUtf8().constData(),
               static_cast<long long>(load.Totals.TotalSize),
               app::FormatMegabytes(load.Totals.TotalSize).toUtf8().constData());
  return failed ? 1 : 0;
}

}  // namespace cli

namespace cli {

std::string ParseCacheArguments(const TArguments& arguments, TCacheRequest& request) {
  for (const TArgument& a : arguments) {
    if (!request.Action.empty()) return "cache takes one of info or clear";
    if (a.Value != "info" && a.Value != "clear") return "cache takes info or clear, not '" + a.Value + "'";
    request.Action = a.Value;
  }
  if (request.Action.empty()) return "cache needs info or clear";
  return {};
}

int RunCache(const TCacheRequest& request) {
  app::TTagCache cache;
  if (!cache.Status().isEmpty())
    std::fprintf(stderr, "sonivex-cli: warning: %s\n", cache.Status().toUtf8().constData());
  bool ok = cache.Enabled();
  if (request.Action == "clear") ok = cache.Clear();
  const app::TTagCacheInfo info = cache.Info();
  TJsonWriter json;
  json.BeginObject()
      .Key("path")
      .Value(info.Path.toStdU16String())
      .Key("entries")
      .Value(int64_t(info.Entries))
      .Key("bytes")
      .Value(int64_t(info.Bytes));
  if (request.Action == "clear") json.Key("cleared").Value(ok);
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
  return ok ? 0 : 1;
}

}  // namespace cli
