// The settings store: every value kind written in one store reads back the same from a
// new store on the same file, as at the next start of the program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "registryext.h"

namespace {

// Each test gets its own temporary folder, so the settings file starts absent and is removed
// together with the folder when the test ends.
class RegistryExt : public ::testing::Test {
 protected:
  // Every store a test builds on this path shares one file, which is how a second store stands in
  // for the next start of the program.
  QString File() const { return Dir_.filePath(QStringLiteral("Sonivex.ini")); }
  QTemporaryDir Dir_;
};

// The file is written by hand before any store exists, so the store must read INI sections it
// never wrote; the inner scopes close the QFile and destroy the store before the next step opens
// the file.
TEST_F(RegistryExt, SectionsAreTheIniSectionsOfTheirNames) {
  {
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nLastFolder=/by/hand\n[MainForm]\nFoldersWidth=300\n");
  }
  {
    TRegistryExt store(File());
    store.OpenKey(QStringLiteral("General"));
    EXPECT_EQ(store.ReadString(QStringLiteral("LastFolder")), QStringLiteral("/by/hand"));
    // Written while General is open, so the value lands in General; the ValueExists check below
    // shows it is not visible once MainForm is open.
    store.WriteInteger(QStringLiteral("SortColumn"), 3);
    store.OpenKey(QStringLiteral("MainForm"));
    EXPECT_EQ(store.ReadInteger(QStringLiteral("FoldersWidth")), 300);
    EXPECT_FALSE(store.ValueExists(QStringLiteral("SortColumn")));
    // Flush is called inside the scope, before the store is destroyed, so the file checked below
    // holds the new value.
    store.Flush();
  }
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // The exact substring proves SortColumn was appended inside the hand-written [General] block
  // rather than under a second heading for the same section.
  EXPECT_TRUE(text.contains(QStringLiteral("[General]\nLastFolder=/by/hand\nSortColumn=3\n"))) << text.toStdString();
  // QSettings writes a group literally named General under the heading %General; this check shows
  // the store's General is the file's plain [General] section.
  EXPECT_FALSE(text.contains(QStringLiteral("%General")));
}

TEST_F(RegistryExt, StringListsKeepEmptyItemsAndEmptyLists) {
  // The lists separate an empty list from one or two empty strings, and include commas, a newline,
  // quotes, percent signs and non-ASCII text, all of which a joined or escaped form could lose;
  // each must come back unchanged.
  const std::vector<QStringList> lists = {
      {}, {QString()}, {QStringLiteral("a"), QStringLiteral("bc")}, {QStringLiteral("a"), QString(), QStringLiteral("c")},
      {QStringLiteral("x")}, {QStringLiteral("a, b"), QStringLiteral("c,d")}, {QStringLiteral("line\nbreak"), QStringLiteral("\"quoted\"")},
      {QStringLiteral("%1 - %2"), QStringLiteral("@Invalid()"), QStringLiteral("Ünïcødé 🎵")}, {QString(), QString()}};
  {
    TRegistryExt store(File());
    store.OpenKey(QStringLiteral("GetTagsForm"));
    // Keys are List0 to List8, taken from the index, so a failing item is named by its position.
    for (size_t i = 0; i < lists.size(); ++i) store.WriteStringList(QStringLiteral("List%1").arg(i), lists[i]);
    store.Flush();
  }
  TRegistryExt store(File());
  store.OpenKey(QStringLiteral("GetTagsForm"));
  for (size_t i = 0; i < lists.size(); ++i)
    EXPECT_EQ(store.ReadStringList(QStringLiteral("List%1").arg(i)), lists[i]) << i;
  // A key that was never written reads as an empty list.
  EXPECT_EQ(store.ReadStringList(QStringLiteral("Missing")), QStringList());
}

TEST_F(RegistryExt, ValueKindsAndDefaults) {
  {
    TRegistryExt store(File());
    store.OpenKey(QStringLiteral("General"));
    store.WriteInteger(QStringLiteral("Int"), -42);
    store.WriteBool(QStringLiteral("On"), true);
    store.WriteBool(QStringLiteral("Off"), false);
    store.WriteString(QStringLiteral("Text"), QStringLiteral("a, b, c"));
    store.WriteString(QStringLiteral("Empty"), QString());
    // Colours are unsigned 32-bit values; one with the top byte set and one without must both come
    // back bit for bit.
    store.WriteColor(QStringLiteral("SystemColour"), 0xFF000005u);
    store.WriteColor(QStringLiteral("Colour"), 0x00336699u);
    // The same key Int is written in a second section, so the last check of the test can show
    // sections do not share values.
    store.OpenKey(QStringLiteral("MainForm"));
    store.WriteInteger(QStringLiteral("Int"), 7);
    store.Flush();
  }
  TRegistryExt store(File());
  store.OpenKey(QStringLiteral("General"));
  EXPECT_EQ(store.ReadInteger(QStringLiteral("Int")), -42);
  EXPECT_TRUE(store.ReadBool(QStringLiteral("On")));
  EXPECT_FALSE(store.ReadBool(QStringLiteral("Off"), true));
  EXPECT_EQ(store.ReadString(QStringLiteral("Text")), QStringLiteral("a, b, c"));
  EXPECT_TRUE(store.ValueExists(QStringLiteral("Empty")));
  // An empty string that was written counts as present, so the given default is not returned.
  EXPECT_EQ(store.ReadString(QStringLiteral("Empty"), QStringLiteral("default")), QString());
  EXPECT_EQ(store.ReadColor(QStringLiteral("SystemColour"), 0), 0xFF000005u);
  EXPECT_EQ(store.ReadColor(QStringLiteral("Colour"), 0), 0x00336699u);
  EXPECT_FALSE(store.ValueExists(QStringLiteral("Missing")));
  // For an absent key each reader returns the default it is given.
  EXPECT_EQ(store.ReadInteger(QStringLiteral("Missing"), 240), 240);
  EXPECT_TRUE(store.ReadBool(QStringLiteral("Missing"), true));
  EXPECT_EQ(store.ReadString(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
  store.OpenKey(QStringLiteral("MainForm"));
  EXPECT_EQ(store.ReadInteger(QStringLiteral("Int")), 7) << "sections are separate";
}

// No Flush and no second store: values written are read back at once from the same store.
TEST_F(RegistryExt, AnyNonZeroIntegerIsTrue) {
  TRegistryExt store(File());
  store.OpenKey(QStringLiteral("General"));
  store.WriteInteger(QStringLiteral("Two"), 2);
  store.WriteInteger(QStringLiteral("Minus"), -1);
  store.WriteString(QStringLiteral("Word"), QStringLiteral("true"));
  // A word that is neither a number nor true reads as the default, false unless another is given.
  store.WriteString(QStringLiteral("Junk"), QStringLiteral("perhaps"));
  EXPECT_TRUE(store.ReadBool(QStringLiteral("Two")));
  EXPECT_TRUE(store.ReadBool(QStringLiteral("Minus")));
  EXPECT_TRUE(store.ReadBool(QStringLiteral("Word")));
  EXPECT_FALSE(store.ReadBool(QStringLiteral("Junk")));
  EXPECT_TRUE(store.ReadBool(QStringLiteral("Junk"), true)) << "an unreadable value means the default";
}

// Only Flush is expected to throw ERegistryError; the write before it is not checked.
TEST_F(RegistryExt, AStoreThatCannotBeWrittenIsAnError) {
  // A folder in place of the file: nothing can be written there.
  QDir(Dir_.path()).mkdir(QStringLiteral("blocked.ini"));
  TRegistryExt blocked(Dir_.filePath(QStringLiteral("blocked.ini")));
  blocked.WriteInteger(QStringLiteral("Int"), 1);
  EXPECT_THROW(blocked.Flush(), ERegistryError);
}

}  // namespace
