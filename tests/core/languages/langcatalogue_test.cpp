// The key catalogue: the counts a translator relies on, texts spot-checked element by
// element, and which keys each window reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "id3types.h"
#include "langcatalogue.h"
#include "mpegaudio.h"
#include "qtprinters.h"

namespace app {
namespace {

TEST(LangCatalogue, TableIsSound) {
  const QStringList problems = LangCatalogueProblems();
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The keys of the first language files keep their numbers and counts, which every
// translation written for them relies on; keys added later start at 500 within their
// section's thousand.
TEST(LangCatalogue, KeyCountsPerSection) {
  const struct {
    TLangSection Section;
    const char* Name;
    int Keys;
    int First;
    int Last;
    int LaterKeys;
  } cases[] = {
      // Repair Tag, the file list's Folder column, Rename File (F2) and the History window with Undo
      // Last Change came later; the caption of the closed network's menu item (10078) went.
      {lsMainWindow, "Main window", 79, 10001, 10084, 5 + 4},
      {lsFileList, "File list", 21, 20001, 20021, 0},
      // Four channel modes, four emphases, 21 picture types, one description per frame kind;
      // the frames list's number column, the header's position, a picture's size, the
      // names of musical keys.
      {lsTagEditor, "Tag editor", 90, 30001, 30091, 8 + 21 + tags::kFrameIDCount + 9},
      // The tag cache's and the history's groups on the General page; the choice for text ID3v1
      // cannot hold.
      {lsSettings, "Settings", 72, 40001, 40072, 3 + 4 + 3},
      // The about box's rights line (50003) went: the MIT licence reserves none. The History
      // window came (50110-50128).
      {lsDialogBoxes, "Dialog boxes", 96 + 19, 50001, 50128, 0},
      {lsButtons, "Buttons", 23, 80001, 80027, 0},
      // The batch's count line (90507) became two texts with plural forms (90640, 90641);
      // the status bar's labels and result lines came (90720-90731), the core's own messages
      // (90642-90679, 90702-90717) with one lead per failed
      // system call (90680-); the history of changes (90750-90765).
      {lsMessages, "Messages", 36, 90002, 90043, 46 + 12 - 1 + 9 + 30 + 16 + int(FileOperationNames().size()) + 16 + 1},
  };
  size_t total = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LangSectionName(c.Section), QLatin1String(c.Name));
    std::vector<TLangKey> first;
    int later = 0;
    for (const TLangKey& key : LangKeys(c.Section)) {
      if (key.Key % 1000 < 500) first.push_back(key);
      else ++later;
    }
    ASSERT_EQ(int(first.size()), c.Keys);
    EXPECT_EQ(first.front().Key, c.First);
    EXPECT_EQ(first.back().Key, c.Last);
    EXPECT_EQ(later, c.LaterKeys);
    total += first.size() + size_t(later);
  }
  EXPECT_EQ(LangKeys().size(), total);
}

TEST(LangCatalogue, LaterKeysTakeTheirEnglishFromTheEngine) {
  EXPECT_EQ(EnglishMessage(kChannelModeKey + tags::mcJointStereo), QLatin1String("Joint Stereo"));
  EXPECT_EQ(EnglishMessage(kEmphasisKey + tags::meNone), QLatin1String("None"));
  EXPECT_EQ(EnglishMessage(kPictureTypeKey + 3), QLatin1String("Cover (front)"));
  EXPECT_EQ(EnglishMessage(kPictureTypeKey + 20), QLatin1String("Publisher/Studio logotype"));
  EXPECT_EQ(EnglishMessage(kFrameDescriptionKey + tags::fiTitle),
            QLatin1String("Title/songname/content description"));
  EXPECT_EQ(EnglishMessage(kFrameDescriptionKey + tags::kFrameIDCount - 1), QLatin1String("Compressed meta frame"));
  EXPECT_TRUE(EnglishMessage(kFrameDescriptionKey + tags::kFrameIDCount).isEmpty());
  EXPECT_EQ(EnglishMessage(kMessageSaveChanges), QLatin1String("Save changes to %s?"));
}

TEST(LangCatalogue, ElementsSpotChecked) {
  const struct {
    int Key;
    const char* Window;
    const char* Control;
    TLangTarget Target;
    int Index;
    int Row;
    const char* English;
  } cases[] = {
      {10001, "TMainForm", "aOpenFolder", ltCaption, 0, 0, "Open Folder"},
      {10028, "TMainForm", "aPasteTag", ltHint, 0, 0,
       "Paste tag from the clipboard into the selected files"},
      {10068, "TMainForm", "sbRefreshFolderTree", ltHint, 0, 0, "Refresh folder free"},
      {10071, "TMainForm", "tbsFile", ltCaption, 0, 0, "File"},
      {10080, "TFramesLyricsFrame", "lbLyricsLanguage", ltCaption, 0, 0, "Language"},
      {10080, "TMainForm", "aLanguage", ltCaption, 0, 0, "Language"},
      {20007, "TGetTagsForm", "lvFileList", ltColumn, 6, 0, "Track"},
      {20007, "TMainForm", "lvFileList", ltColumn, 6, 0, "Track"},
      {20008, "TGetTagsForm", "lvFileList", ltColumn, 5, 0, "Genre"},
      {20008, "TMainForm", "lvFileList", ltColumn, 7, 0, "Genre"},
      {30005, "TMainForm", "tsCoverArt", ltCaption, 0, 0, "Cover Art"},
      {30005, "TTabMenuFrame", "sbCoverArt", ltCaption, 0, 0, "Cover art"},
      {30025, "TFramesUrlLinkFrame", "lvOfficialArtist", ltColumn, 0, 0, "Artist URL"},
      {30063, "TMainForm", "sgFileInformation", ltCell, 0, 8, "Duration (ms)"},
      {30072, "TMainForm", "sgFileInformation", ltCell, 2, 8, "ID3v2"},
      {30081, "messages", "", ltMessage, 0, 0, "Total files: %d"},
      {30091, "messages", "", ltMessage, 0, 0, "Browse for folder"},
      {40001, "TSettingsForm", "", ltWindowCaption, 0, 0, "Settings"},
      {40024, "TSettingsForm", "lbTextEncodingV3", ltCaption, 0, 0,
       "Default text encoding for v. 2.2 & 2.3"},
      {40038, "TSettingsForm", "cbFramesLanguage", ltLabel, 0, 0,
       "Default language for Comment and Lyrics"},
      {40039, "TSettingsForm", "gbCaseLetters", ltCaption, 0, 0, "Upper case / lower case"},
      {40043, "TRenameFilesForm", "cbSpaces", ltItem, 0, 0, "Unchanged"},
      {40057, "TSettingsForm", "lbPeaksColor", ltCaption, 0, 0, "Peaks color"},
      {40061, "TMainForm", "pmiThinBands", ltCaption, 0, 0, "Thin bands"},
      {40061, "TSettingsForm", "rgDrawMode", ltItem, 0, 0, "Thin bands"},
      {50014, "TFramesUserDefinedFrame", "lvUserTextList", ltColumn, 0, 0, "Description"},
      {50045, "TFramesUrlLinkFrame", "btAddCommercialInformation", ltHint, 0, 0,
       "Add a new URL to the list of the URLs"},
      {50045, "TFramesUserDefinedFrame", "btAddUrl", ltHint, 0, 0,
       "Add a new URL to the list of the user URLs"},
      {50047, "TFramesUserDefinedFrame", "btDeleteUrl", ltHint, 0, 0,
       "Delete URL from the list of the user URLs"},
      {50067, "TPlaylistForm", "lbVariableHint", ltCaption, 0, 0,
       "Possible file name variables: %1 - artist; %2 - album; %3 - year."},
      {50082, "TRenameFilesForm", "cbSpaces", ltItem, 4, 0, "Delete underscores"},
      {50089, "TSkinPreviewForm", "", ltWindowCaption, 0, 0, "Skin preview"},
      {50101, "TExtendedTagEditorForm", "fbTabMenu", ltGroupTitle, 0, 0, "Frames"},
      {80012, "TRenameFilesForm", "btArtist", ltCaption, 0, 0, "Artist (%1)"},
      {90004, "messages", "", ltMessage, 0, 0,
       "Do you really want to copy the %d file(s) to the folder %s?"},
      {90039, "messages", "", ltMessage, 0, 0, "Can not delete file:%s%s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Key << " " << c.Window << "." << c.Control);
    const auto all = LangCatalogue();
    const auto it = std::find_if(all.begin(), all.end(), [&](const TLangEntry& e) {
      return e.Key == c.Key && e.WindowName() == QLatin1String(c.Window) &&
             e.ControlName() == QLatin1String(c.Control) && e.Target == c.Target &&
             e.Index == c.Index && e.Row == c.Row;
    });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->EnglishText(), QString::fromUtf8(c.English));
  }
}

TEST(LangCatalogue, OneKeyServesManyControls) {
  // Every Cancel button of the fifteen windows that have one.
  std::set<QString> cancel;
  for (const TLangEntry& e : LangCatalogue())
    if (e.Key == 80005) {
      EXPECT_EQ(e.ControlName(), QLatin1String("btCancel"));
      EXPECT_EQ(e.EnglishText(), QLatin1String("Cancel"));
      cancel.insert(e.WindowName());
    }
  EXPECT_EQ(cancel.size(), 15u);
  EXPECT_EQ(cancel.count(QStringLiteral("TExtendedTagEditorForm")), 1u);

  // 50014 names eight list columns on five windows.
  EXPECT_EQ(
      std::count_if(LangCatalogue().begin(), LangCatalogue().end(),
                    [](const TLangEntry& e) { return e.Key == 50014 && e.Target == ltColumn; }),
      8);
}

TEST(LangCatalogue, MessagesAndDefaults) {
  EXPECT_EQ(EnglishMessage(90014), QLatin1String("No files selected!"));
  EXPECT_EQ(EnglishMessage(30085), QLatin1String("%f MB"));
  EXPECT_TRUE(EnglishMessage(10001).isEmpty());  // a caption, no message
  EXPECT_TRUE(EnglishMessage(90001).isEmpty());  // no key at all

  TLangSection section = lsMainWindow;
  EXPECT_TRUE(MessageSection(30073, &section));
  EXPECT_EQ(section, lsTagEditor);
  EXPECT_TRUE(MessageSection(90043, &section));
  EXPECT_EQ(section, lsMessages);
  EXPECT_FALSE(MessageSection(30072, &section));

  // The messages: all of section "Messages" and 15 of "Tag editor", and the later ones.
  const auto messages = LangWindowEntries(QStringLiteral("messages"));
  EXPECT_EQ(messages.size(),
            36u + 15u + (46u + 12u - 1u + 9u + 30u + 16u + FileOperationNames().size() + 16u + 1u) + 8u + 8u + 21u +
                size_t(tags::kFrameIDCount));
  for (const TLangEntry* e : messages) EXPECT_EQ(e->Target, ltMessage) << e->Key;

  EXPECT_EQ(LangDefaultRule(QStringLiteral("TMainForm")), ldBuiltInText);
  EXPECT_EQ(LangDefaultRule(QStringLiteral("messages")), ldBuiltInText);
  EXPECT_EQ(LangDefaultRule(QStringLiteral("TSettingsForm")), ldCurrentText);
  EXPECT_EQ(LangDefaultRule(QStringLiteral("TFramesStandardFrame")), ldCurrentText);
}

// The keys each window reads, as the language-file format lists them per window. The
// extended tag editor reads for its pages too, the main window for the messages of
// section "Tag editor".
using TRanges = std::vector<std::pair<int, int>>;

std::set<int> Expand(const TRanges& ranges) {
  std::set<int> keys;
  for (const auto& [first, last] : ranges)
    for (int k = first; k <= last; ++k) keys.insert(k);
  return keys;
}

std::set<int> KeysOf(const QStringList& windows, bool withTagEditorMessages) {
  std::set<int> keys;
  for (const QString& w : windows)
    for (const TLangEntry* e : LangWindowEntries(w)) keys.insert(e->Key);
  if (withTagEditorMessages)
    for (const TLangEntry* e : LangWindowEntries(QStringLiteral("messages")))
      if (e->Section == lsTagEditor) keys.insert(e->Key);
  return keys;
}

TEST(LangCatalogue, KeysReadByEachWindow) {
  const QStringList pages{
      QStringLiteral("TExtendedTagEditorForm"), QStringLiteral("TFramesStandardFrame"),
      QStringLiteral("TFramesExtendedFrame"),   QStringLiteral("TFramesOriginalFrame"),
      QStringLiteral("TFramesUrlLinkFrame"),    QStringLiteral("TFramesUserDefinedFrame"),
      QStringLiteral("TFramesLyricsFrame"),     QStringLiteral("TFramesCoverFrame")};
  // clang-format off
  const struct {
    QStringList Windows;
    TRanges Keys;
  } cases[] = {
      {{QStringLiteral("TMainForm")},
       {{10001, 10056}, {10061, 10084}, {20001, 20021}, {30001, 30002}, {30004, 30015}, {30017, 30021},
        {30031, 30031}, {30033, 30036}, {30039, 30045}, {30048, 30087}, {30091, 30091}, {80001, 80001},
        {40055, 40055}, {40060, 40063}, {30501, 30541}, {30601, 30696}, {10501, 10502}, {10620, 10620},
        {30700, 30708}, {10630, 10631}, {10640, 10643}}},
      {{QStringLiteral("messages")},
       {{90002, 90019}, {90021, 90021}, {90024, 90031}, {90035, 90043}, {30073, 30086}, {30091, 30091},
        {30501, 30541}, {30601, 30696}, {90501, 90506}, {90508, 90511}, {90520, 90521}, {90530, 90530}, {90540, 90542}, {90550, 90552}, {90560, 90560}, {90570, 90577}, {90590, 90595}, {90600, 90601}, {90610, 90616}, {90630, 90631},
        {30701, 30708}, {90640, 90648}, {90650, 90679}, {90680, 90717}, {90720, 90731}, {90740, 90740}, {90750, 90765}}},
      {pages,
       {{50007, 50014}, {50017, 50023}, {50025, 50035}, {50037, 50041}, {50043, 50047}, {50099, 50101},
        {80005, 80005}, {80022, 80022}, {30008, 30016}, {30018, 30038}, {30046, 30047}, {30088, 30090},
        {10080, 10080}, {30005, 30005}}},
      {{QStringLiteral("TTabMenuFrame")}, {{50102, 50106}, {30004, 30005}}},
      {{QStringLiteral("TEditCommentForm")}, {{50005, 50014}, {50099, 50099}, {80004, 80005}}},
      {{QStringLiteral("TEditLyricsForm")}, {{50013, 50023}, {80004, 80005}}},
      {{QStringLiteral("TEditCoverForm")}, {{50014, 50014}, {50024, 50035}, {80004, 80005}}},
      {{QStringLiteral("TGetTagsForm")},
       {{50051, 50054}, {80006, 80006}, {80012, 80020}, {80022, 80023}, {20001, 20001}, {20003, 20009},
        {20014, 20015}}},
      {{QStringLiteral("TRenameFilesForm")},
       {{50053, 50054}, {50075, 50086}, {40043, 40047}, {80006, 80006}, {80012, 80021}, {80023, 80023},
        {80025, 80026}}},
      {{QStringLiteral("TNumberingTracksForm")}, {{50055, 50058}, {80004, 80005}}},
      {{QStringLiteral("TSynchronizeTagsForm")}, {{50094, 50097}, {80005, 80005}, {80027, 80027}}},
      {{QStringLiteral("TPlaylistForm")}, {{50063, 50067}, {50107, 50107}, {80005, 80006}, {80024, 80024}}},
      {{QStringLiteral("TPasteTagForm")}, {{50059, 50059}, {80005, 80005}}},
      {{QStringLiteral("TReadTagForm")}, {{50060, 50060}, {80005, 80005}}},
      {{QStringLiteral("TRemoveTagForm")}, {{50061, 50061}, {80005, 80005}}},
      {{QStringLiteral("TSaveTagForm")}, {{50062, 50062}, {80005, 80005}}},
      {{QStringLiteral("TRecentFoldersForm")}, {{50068, 50070}, {80003, 80005}, {80007, 80007}}},
      {{QStringLiteral("TSettingsForm")}, {{40001, 40072}, {40501, 40503}, {40510, 40513}, {40520, 40522}, {80001, 80006}}},
      {{QStringLiteral("THistoryForm")}, {{50110, 50128}, {80023, 80023}}},
      {{QStringLiteral("TSelectSkinForm")}, {{50087, 50089}, {80004, 80005}}},
      {{QStringLiteral("TSkinPreviewForm")}, {{50089, 50093}, {80004, 80005}}},
      {{QStringLiteral("TAboutForm")}, {{50001, 50002}, {50098, 50098}, {80004, 80004}}},
  };
  // clang-format on
  // Ranges in the list above may span numbers the catalogue skips (30003, 50036, ...).
  std::set<int> all;
  for (const TLangKey& k : LangKeys()) all.insert(k.Key);
  QStringList covered;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Windows.join(QLatin1Char(' ')).toStdString());
    std::set<int> expected;
    for (int k : Expand(c.Keys))
      if (all.count(k)) expected.insert(k);
    EXPECT_EQ(KeysOf(c.Windows, c.Windows.front() == QLatin1String("TMainForm")), expected);
    covered << c.Windows;
  }
  for (const QString& w : LangWindows()) EXPECT_TRUE(covered.contains(w)) << w.toStdString();
}

}  // namespace
}  // namespace app
