#include "scancommand.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>

#include <QFile>
#include <QFileInfo>

#include "filecolumns.h"
#include "filerow.h"
#include "folderload.h"
#include "folderscan.h"
#include "tagcache.h"
#include "writeoptions.h"
#include "jsonwriter.h"

namespace cli {

namespace {

// TSV cells hold no tab or line break: a comment or lyrics text may contain both, so
// they are written as \t, \n and \r, and the backslash itself as \\.
std::u16string_view U16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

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

// The lines of a scan, made on the main thread as the load's thread hands its rows over,
// so that writing the text and reading the cache or the files go on side by side. The
// rows are written in the order of their names, which only the last row can settle: the
// lines wait in one block of text and go out together at the end. A row is freed as
// soon as its line is made; only what orders it stays.
class TScanLines {
 public:
  explicit TScanLines(bool json) : Json_(json) {
    // Each key with its quotes and colon, made once for every line.
    const auto columns = app::FileListColumns();
    for (int c = 0; c < app::kFileColumnCount; ++c) {
      std::string key = c ? "," : "";
      AppendJsonString(key, QString::fromUtf8(columns[size_t(c)].Caption).toStdU16String());
      key += ':';
      Keys_[size_t(c)] = std::move(key);
    }
  }

  void Add(std::vector<app::TFileRow>& rows) {
    for (app::TFileRow& row : rows) Add(row);
    rows = {};
  }

  void Add(const app::TFileRow& row) {
    Starts_.push_back(Text_.size());
    // The stored cell where the reader keeps it as shown, else the column's cell function.
    QString made;
    const auto cell = [&row, &made](int c) -> const QString& {
      if (app::IsStoredCell(c)) return row.Cells[size_t(c)];
      made = app::FileCell(row, c);
      return made;
    };
    if (Json_) {
      Text_ += "{\"path\":";
      AppendJsonString(Text_, U16(row.Data.Path));
      Text_ += ',';
      for (int c = 0; c < app::kFileColumnCount; ++c) {
        Text_ += Keys_[size_t(c)];
        AppendJsonString(Text_, U16(cell(c)));
      }
      Text_ += '}';
    } else {
      for (int c = 0; c < app::kFileColumnCount; ++c) {
        if (c) Text_ += '\t';
        AppendTsvCell(Text_, cell(c));
      }
    }
    Text_ += '\n';
    AddKey(row.Cells[app::fcFileName]);
    Paths_.push_back(row.Data.Path);
    if (!row.Data.ReadWarnings.isEmpty())
      Warnings_.push_back({row.Data.ItemIndex, {row.Data.Path, row.Data.ReadWarnings}});
  }

  size_t Count() const { return Starts_.size(); }

  // The lines by name, ASCII letters regardless of case, then by path: the order of
  // sorting by path and then, keeping that order among equal names, by name. Sorted by
  // name only, rows of equal names (the same name in several folders) would come in the
  // order the file system lists them; the path keeps the output the same on every run
  // and machine.
  std::vector<uint32_t> Order() const {
    std::vector<uint32_t> order(Count());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto path = [this](uint32_t a, uint32_t b) { return Paths_[a] < Paths_[b]; };
    if (Folded_) {
      std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = Key(a).compare(Key(b));
        return c != 0 ? c < 0 : path(a, b) || (!path(b, a) && a < b);
      });
      return order;
    }
    std::vector<QStringView> names;
    names.reserve(Count());
    for (uint32_t i = 0; i < order.size(); ++i) names.emplace_back(Names_[i]);
    const app::TSortKeys byName(names, app::smAlphaNoCase);
    return app::StableOrder(Count(), [&](uint32_t a, uint32_t b) {
      const int c = byName.Compare(a, b);
      return c != 0 ? c < 0 : path(a, b);
    });
  }

  // Writes the lines in `order` to stdout, many to a write.
  void Write(std::string_view header, const std::vector<uint32_t>& order) const {
    std::string out(header);
    out.reserve(1 << 20);
    for (const uint32_t line : order) {
      const size_t from = Starts_[line];
      const size_t to = line + 1 < Starts_.size() ? Starts_[line + 1] : Text_.size();
      out.append(Text_, from, to - from);
      if (out.size() >= (1 << 20) - 4096) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }

  // The rows' own read warnings (path, texts), in search order.
  std::vector<std::pair<QString, QStringList>> Warnings() const {
    std::vector<std::pair<QString, QStringList>> warnings;
    std::vector<std::pair<int32_t, uint32_t>> bySearch;
    for (uint32_t i = 0; i < Warnings_.size(); ++i) bySearch.push_back({Warnings_[i].first, i});
    std::sort(bySearch.begin(), bySearch.end());
    for (const auto& [at, i] : bySearch) warnings.push_back(Warnings_[i].second);
    return warnings;
  }

 private:
  // The name's sort key: its UTF-8 bytes with ASCII letters in upper case, whose byte
  // order is the order of the names' characters. Only a name with characters from
  // U+D800 up (where UTF-16 and UTF-8 order part) sends every line to the slow order.
  void AddKey(const QString& name) {
    KeyStarts_.push_back(uint32_t(SortKeys_.size()));
    Names_.push_back(name);
    if (!Folded_) return;
    for (const QChar ch : name) {
      const char16_t c = ch.unicode();
      if (c < 0x80) {
        SortKeys_ += char(c >= u'a' && c <= u'z' ? c - 32 : c);
      } else if (c < 0x800) {
        SortKeys_ += char(0xC0 | (c >> 6));
        SortKeys_ += char(0x80 | (c & 0x3F));
      } else if (c < 0xD800) {
        SortKeys_ += char(0xE0 | (c >> 12));
        SortKeys_ += char(0x80 | ((c >> 6) & 0x3F));
        SortKeys_ += char(0x80 | (c & 0x3F));
      } else {
        Folded_ = false;
        return;
      }
    }
  }
  std::string_view Key(uint32_t i) const {
    const uint32_t to = i + 1 < KeyStarts_.size() ? KeyStarts_[i + 1] : uint32_t(SortKeys_.size());
    return std::string_view(SortKeys_).substr(KeyStarts_[i], to - KeyStarts_[i]);
  }

  bool Json_;
  std::array<std::string, app::kFileColumnCount> Keys_;
  std::string Text_;
  std::vector<size_t> Starts_;
  std::vector<QString> Names_, Paths_;
  bool Folded_ = true;
  std::string SortKeys_;
  std::vector<uint32_t> KeyStarts_;
  // The search's place of each row with warnings, its path and its warnings.
  std::vector<std::pair<int32_t, std::pair<QString, QStringList>>> Warnings_;
};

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
  app::TFileReader reader;
  reader.ID3v1Tag.SetCodePage(request.CodePage);
  std::unique_ptr<app::TTagCache> cache;
  if (!request.NoCache) {
    cache = std::make_unique<app::TTagCache>();
    options.Cache = cache.get();
  }
  // The load runs on a thread of its own; this one makes the lines of the rows it has
  // handed over while it reads on.
  app::TFolderLoad load(folder, options, reader);
  std::mutex mutex;
  std::condition_variable wake;
  bool signalled = false;
  const auto signal = [&] {
    {
      const std::lock_guard lock(mutex);
      signalled = true;
    }
    wake.notify_one();
  };
  load.SetOnRowsWaiting(signal);
  load.SetOnDone(signal);
  TScanLines lines(request.Json);
  load.Start();
  for (;;) {
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return signalled; });
      signalled = false;
    }
    // Every row is handed over before the load is done: once it is, one more take
    // finds the last of them.
    const bool done = load.Done();
    for (std::vector<app::TFileRow> rows = load.TakeRows(); !rows.empty(); rows = load.TakeRows()) lines.Add(rows);
    if (done) break;
  }
  const app::TFolderLoadResult loaded = load.TakeResult();
  if (const std::exception_ptr error = load.Error()) std::rethrow_exception(error);

  std::string header;
  if (!request.Json) {
    const auto columns = app::FileListColumns();
    for (int c = 0; c < app::kFileColumnCount; ++c) {
      if (c) header += '\t';
      header += columns[size_t(c)].Caption;
    }
    header += '\n';
  }
  const std::vector<uint32_t> order = lines.Order();
  lines.Write(header, order);
  const size_t rowCount = lines.Count();

  bool failed = false;
  for (const app::TScanMessage& m : loaded.Messages) {
    const bool error = m.Kind == app::TScanMessage::mkError;
    failed = failed || error;
    std::fprintf(stderr, "sonivex-cli: %s: %s%s\n", m.Path.toUtf8().constData(), error ? "" : "warning: ",
                 m.Text.toUtf8().constData());
  }
  // What the reader had to read around, file by file: such a file is worth a repair.
  for (const auto& [path, texts] : lines.Warnings())
    for (const QString& text : texts)
      std::fprintf(stderr, "sonivex-cli: %s: warning: %s\n", path.toUtf8().constData(), text.toUtf8().constData());
  // Removing what a save that never ended left is worth a line, never a failure.
  for (const app::TRemovedCopies& removed : loaded.RemovedCopies)
    std::fprintf(stderr, "sonivex-cli: warning: %s\n",
                 app::RemovedCopiesText(removed.Count, removed.Folder).toUtf8().constData());
  // A cache that is off or was rebuilt is worth a line, never a failure: the rows are
  // the same without it.
  if (cache && !cache->Status().isEmpty())
    std::fprintf(stderr, "sonivex-cli: warning: %s\n", cache->Status().toUtf8().constData());
  std::fprintf(stderr, "Files: %zu, total time: %s, total size: %lld bytes (%s)\n", rowCount,
               app::FormatSeconds(loaded.Totals.TotalTime).toUtf8().constData(),
               static_cast<long long>(loaded.Totals.TotalSize),
               app::FormatMegabytes(loaded.Totals.TotalSize).toUtf8().constData());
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
