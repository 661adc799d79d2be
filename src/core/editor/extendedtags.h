#pragma once
// The extended tag editor's values in QtCore: the values of one file as the seven pages
// show them (by the field table of extendedfields.h), the boxes ticked at the start, and
// the save of the ticked fields into one file of the selection through the one write of
// extendedwrite.h. The window fills TExtendedValues from its pages and `sonivex-cli set`
// from its options; both write through TTagWriter's one save step.

#include <array>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "extendedfields.h"
#include "extendedwrite.h"
#include "filerow.h"
#include "tagitems.h"
#include "tagsave.h"

namespace app {

// What the window reads of the first selected file.
struct TExtendedRead {
  TExtendedValues Values;
  // ReadTag asked for the ID3v2 tag (1 or 2). When it did not, the pages hold nothing
  // of it, and the fields only ID3v2 holds start unticked: an unchanged save must not
  // empty them.
  bool ID3v2Read = false;
  // The file has an ID3v2 tag, and its major version (2, 3, 4; 0 without one).
  bool HasID3v2 = false;
  int ID3v2Major = 0;
  bool HasID3v1 = false;
};

// Reads `fileName` as the pages show it: by `readTag` (0 ID3v1, 1 ID3v2, 2 both: ID3v2
// first, then ID3v1 fills the Standard fields still empty). Every frame the engine lists
// becomes an item of its list, in tag order. Platform failures are tags::ETagError.
TExtendedRead ReadExtendedTags(TFileReader& reader, const QString& fileName, int readTag);

// The boxes ticked when the window opens: every field for one file; for several, those
// marked TickedForSeveral. Without `id3v2Read` none: the pages show only ID3v1's
// values, and an unchanged save must leave the ID3v2 tag as it is.
TExtendedChecks DefaultExtendedChecks(int selectedCount, bool id3v2Read);

// A digest of what `field` holds in `values`: equal for equal values, empty for a field
// that holds nothing. Track and Disk include their totals; the comment and lyrics lists
// include the text box ID3v1 and Lyrics3 take them from.
QByteArray ExtendedFieldDigest(const TExtendedValues& values, TExtendedField field);

// What the files of a selection hold, field by field, for the editor opened on several
// files: which fields every file holds alike, and how many files hold each value (by
// its digest, so pictures are not kept twice). The pages show a value only where every
// file holds it, start with only those boxes ticked, and a save that would overwrite
// differing values, or empty a field files hold, is asked about first.
class TExtendedSelection {
 public:
  // One file's read; the first one added is the one the pages start from.
  void Add(const TExtendedRead& read);
  int Files() const { return Files_; }
  // Every file added holds the same value of `field` (so does a single file).
  bool Same(TExtendedField field) const;
  // The first file's read with every field whose values differ emptied: the pages show
  // no file's value for it.
  TExtendedRead Shown() const;
  // The boxes ticked at the start: the fields every file holds alike, so a save left
  // untouched writes back what each file holds. Without the ID3v2 tag read, none.
  TExtendedChecks DefaultChecks() const;

  // A ticked field whose save would overwrite a value some files hold: either the files
  // held differing values, or the field is saved empty. Files counts the files holding
  // a value other than the one saved.
  struct TLoss {
    TExtendedField Field;
    int Files;
  };
  std::vector<TLoss> Losses(const TExtendedValues& values, const TExtendedChecks& checks) const;

 private:
  std::optional<TExtendedRead> First_;
  int Files_ = 0;
  std::array<QHash<QByteArray, int>, kExtendedFieldCount> Counts_;
};

// The initial-key list: 44 entries (blank; for A to G: X, X minor, X flat, X flat
// minor, X sharp, X sharp minor; "Off key"), each with the text it stores.
struct TInitialKey {
  QString Shown;   // "A flat minor"
  QString Stored;  // "Abm"
};
const std::vector<TInitialKey>& InitialKeyTable();
// The name the list shows for a key of the table, in the published language ("A flat
// minor", German "A♭-Moll"); Shown is the English one.
QString InitialKeyText(const TInitialKey& key);
// The entry storing exactly `stored` (case-sensitive); -1 for a text the table lacks,
// which the list keeps as an extra entry of its own rather than losing it.
int InitialKeyIndex(const QString& stored);

// One file of the save pass: opens, writes as above, commits both tags in one step
// (as every save does) and gives back the names of frames the version saved has no
// place for. Throws what the save throws, with the file as it was.
QStringList SaveExtendedTags(TTagWriter& writer, const QString& fileName, const TExtendedValues& values,
                             const TExtendedChecks& checks);

}  // namespace app
