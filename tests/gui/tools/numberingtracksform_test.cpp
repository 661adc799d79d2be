// Numbering Tracks through the main window: the dialog's controls and what it keeps
// between openings, and the numbers written through the window's batch, read back with
// the engine.

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mainformparts.h"
#include "numberingtracksform.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;
using app::TNumberingTracksForm;
using Bytes = mp3::Bytes;

const Bytes kAudio = mp3::Frames(3);

// A file of lower-case texts (which the case setting would change), a comment, a track
// with a total and an ID3v1 tag with track 7.
Bytes TaggedFile() {
  return mp3::Cat({mp3::V2Tag({{"TIT2", "quiet song"},
                               {"TPE1", "some band"},
                               {"TRCK", "3/9"},
                               {"COMM", "a comment"},
                               {"TALB", "an album"}}),
                   kAudio, mp3::V1Tag({"quiet song", "some band", "an album", "1999", "c", 7, 8})});
}

struct TFileTags {
  explicit TFileTags(const std::string& path) {
    V2.SetFileName(path);
    V2.Open();
    V1.SetFileName(path);
    V1.Open();
    const Bytes bytes = testutil::ReadFile(path);
    V1Bytes.assign(bytes.end() - 128, bytes.end());
    HasAudio = std::search(bytes.begin(), bytes.end(), kAudio.begin(), kAudio.end()) != bytes.end();
  }
  QString Track() const { return Q(V2.TextFrames().GetText(tags::fiTrack)); }
  std::vector<std::pair<tags::TID3v2FrameID, Bytes>> Frames() const {
    std::vector<std::pair<tags::TID3v2FrameID, Bytes>> frames;
    for (int i = 0; i < V2.Frames().Count(); ++i) {
      const tags::TID3v2Frame& frame = V2.Frames()[i];
      frames.emplace_back(frame.FrameID(), Bytes(frame.Data().Data(), frame.Data().Data() + frame.Data().Size()));
    }
    return frames;
  }
  tags::TID3v2Tag V2;
  tags::TID3v1Tag V1;
  Bytes V1Bytes;
  bool HasAudio = false;
};

class NumberingTracksFormTest : public TToolsTest {
 protected:
  // "01.mp3" ... "<count>.mp3", in this order in the list.
  void PutFiles(int count) {
    for (int i = 1; i <= count; ++i) Put(Name(i), TaggedFile());
  }
  static std::string Name(int i) { return QStringLiteral("%1.mp3").arg(i, 2, 10, QChar(u'0')).toStdString(); }
  // Sets the dialog's controls and presses OK.
  static void Number(TNumberingTracksForm& dialog, int start, int total, bool addTotal, bool leadingZero) {
    dialog.edBeginTrackNumber->setValue(start);
    dialog.cbxTotalCountTracks->setChecked(addTotal);
    dialog.edTotalCountTracks->setValue(total);
    dialog.cbxLeadingZero->setChecked(leadingZero);
    dialog.btOK->click();
  }
};

TEST_F(NumberingTracksFormTest, TwelveFilesGetTheirNumbersAndNothingElseChangesEvenWithTheCaseSettingOn) {
  PutFiles(12);
  app::TMainForm& form = Open();
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 12);
  form.ChangeSettings([&](app::TMainSettings& s) {
    s.WriteTag = app::rtBoth;
    s.CaseLetters = 2;  // upper case: would change every text if applied
  });
  const TFileTags before(MusicFile(Name(1)));
  const auto framesBefore = before.Frames();
  ASSERT_EQ(framesBefore.size(), 5u);
  Select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_EQ(Run<TNumberingTracksForm>("aNumberingTracks",
                                      [&](TNumberingTracksForm& dialog) {
                                        EXPECT_EQ(dialog.windowTitle(), "Auto numbering tracks");
                                        // The defaults, the total offered being the selection's size.
                                        EXPECT_EQ(dialog.edBeginTrackNumber->value(), 1);
                                        EXPECT_EQ(dialog.edTotalCountTracks->value(), 12);
                                        EXPECT_TRUE(dialog.cbxTotalCountTracks->isChecked());
                                        EXPECT_TRUE(dialog.cbxLeadingZero->isChecked());
                                        EXPECT_TRUE(dialog.edTotalCountTracks->isEnabled());
                                        EXPECT_TRUE(dialog.btOK->isDefault());
                                        dialog.btOK->click();
                                      }),
            1);
  EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
  int64_t size = 0;
  for (int i = 1; i <= 12; ++i) {
    SCOPED_TRACE(Name(i));
    const TFileTags after(MusicFile(Name(i)));
    EXPECT_EQ(after.Track(), QStringLiteral("%1/12").arg(i, 2, 10, QChar(u'0')));
    EXPECT_EQ(after.V1.Track(), i);
    const auto frames = after.Frames();
    ASSERT_EQ(frames.size(), framesBefore.size());
    for (size_t f = 0; f < frames.size(); ++f) {
      EXPECT_EQ(frames[f].first, framesBefore[f].first) << f;
      if (frames[f].first != tags::fiTrack) {
        EXPECT_EQ(frames[f].second, framesBefore[f].second) << f;
      }
    }
    // Every ID3v1 byte but the track's (offset 126) as it was.
    Bytes expected = before.V1Bytes;
    expected[126] = uint8_t(i);
    EXPECT_EQ(after.V1Bytes, expected);
    EXPECT_TRUE(after.HasAudio);
    // The row was read again after its file was written.
    EXPECT_EQ(Cell(i - 1, app::fcTrack), QStringLiteral("%1/12").arg(i, 2, 10, QChar(u'0')));
    EXPECT_EQ(Cell(i - 1, app::fcTitle), "quiet song");
    size += int64_t(std::filesystem::file_size(MusicFile(Name(i))));
  }
  // The totals followed each file's size.
  EXPECT_EQ(form.Totals().TotalSize, size);
  EXPECT_EQ(form.Totals().SelectedSize, size);
}

// The numbers follow the dialog's options; only the selected rows are numbered, in list
// order, and only the track changes.
TEST_F(NumberingTracksFormTest, TheOptionsShapeTheNumbersOfTheSelectedRows) {
  PutFiles(5);
  const struct {
    const char* Name;
    int Start, Total;
    bool AddTotal, LeadingZero;
    std::vector<const char*> Texts;  // of rows 1, 2 and 4
  } cases[] = {
      {"leading zeros only", 8, 150, false, true, {"008", "009", "010"}},
      {"total without zeros", 1, 12, true, false, {"1/12", "2/12", "3/12"}},
      {"zeros and total below ten", 1, 5, true, true, {"01/05", "02/05", "03/05"}},
      {"more files than the total", 2, 3, true, true, {"02/03", "03/03", "04/03"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PutFiles(5);
    const Bytes untouched = testutil::ReadFile(MusicFile(Name(1)));
    app::TMainForm& form = Open();
    form.ChangeSettings([&](app::TMainSettings& s) { s.WriteTag = app::rtBoth; });
    Select({1, 2, 4});
    Run<TNumberingTracksForm>("aNumberingTracks", [&](TNumberingTracksForm& dialog) {
      EXPECT_EQ(dialog.edTotalCountTracks->value(), 3);
      Number(dialog, c.Start, c.Total, c.AddTotal, c.LeadingZero);
    });
    EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
    const int rows[] = {2, 3, 5};
    for (int i = 0; i < 3; ++i) {
      const TFileTags after(MusicFile(Name(rows[i])));
      EXPECT_EQ(after.Track(), c.Texts[size_t(i)]);
      EXPECT_EQ(after.V1.Track(), c.Start + i);
    }
    EXPECT_EQ(testutil::ReadFile(MusicFile(Name(1))), untouched);
    EXPECT_EQ(TFileTags(MusicFile(Name(4))).Track(), "3/9");
    Form.reset();
  }
}

// ID3v1 holds no track above 255: with both tags such a file gets its ID3v2 number and
// is named in the failure list, with ID3v1 alone it is left as it was; the rest go on.
TEST_F(NumberingTracksFormTest, ANumberID3v1CannotHoldIsReportedAndTheOthersAreWritten) {
  PutFiles(3);
  {
    app::TMainForm& form = Open();
    form.ChangeSettings([&](app::TMainSettings& s) { s.WriteTag = app::rtBoth; });
    Select({0, 1, 2});
    Run<TNumberingTracksForm>("aNumberingTracks",
                              [&](TNumberingTracksForm& dialog) { Number(dialog, 255, 300, true, false); });
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
    const QString text = Dialogs->Boxes[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("2 of 3 files could not be written"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Q(Name(2))) && text.contains(Q(Name(3)))) << text.toStdString();
    EXPECT_FALSE(text.contains(Q(Name(1)))) << text.toStdString();
    const char* const texts[] = {"255/300", "256/300", "257/300"};
    const int v1[] = {255, 7, 7};
    for (int i = 0; i < 3; ++i) {
      const TFileTags after(MusicFile(Name(i + 1)));
      EXPECT_EQ(after.Track(), texts[i]);
      EXPECT_EQ(after.V1.Track(), v1[i]);
      // The row follows its file also when the file is reported.
      EXPECT_EQ(Cell(i, app::fcTrack), texts[i]);
    }
    int64_t size = 0;
    for (int i = 1; i <= 3; ++i) size += int64_t(std::filesystem::file_size(MusicFile(Name(i))));
    EXPECT_EQ(form.Totals().TotalSize, size);
    Form.reset();
  }
  // ID3v1 only: the files above 255 are not touched.
  PutFiles(3);
  const Bytes second = testutil::ReadFile(MusicFile(Name(2)));
  Dialogs->Boxes.clear();
  app::TMainForm& form = Open();
  form.ChangeSettings([&](app::TMainSettings& s) { s.WriteTag = app::rtID3v1; });
  Select({0, 1, 2});
  Run<TNumberingTracksForm>("aNumberingTracks",
                            [&](TNumberingTracksForm& dialog) { Number(dialog, 255, 3, true, true); });
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(QStringLiteral("2 of 3 files could not be written")))
      << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_EQ(TFileTags(MusicFile(Name(1))).V1.Track(), 255);
  EXPECT_EQ(testutil::ReadFile(MusicFile(Name(2))), second);
}

// Cancel writes no file but keeps the three choices; the next opening starts from them,
// the total's edit disabled with its box and offering the new selection's size.
TEST_F(NumberingTracksFormTest, CancelWritesNothingButTheChoicesAreKeptForTheNextOpening) {
  PutFiles(4);
  const Bytes first = testutil::ReadFile(MusicFile(Name(1)));
  Open();
  Select({0, 1, 2, 3});
  Run<TNumberingTracksForm>("aNumberingTracks", [&](TNumberingTracksForm& dialog) {
    dialog.edBeginTrackNumber->setValue(2147483647);
    EXPECT_EQ(dialog.edBeginTrackNumber->maximum(), 2147483647);
    EXPECT_EQ(dialog.edBeginTrackNumber->minimum(), 1);
    EXPECT_EQ(dialog.edTotalCountTracks->maximum(), 2147483647);
    EXPECT_EQ(dialog.edTotalCountTracks->minimum(), 1);
    dialog.cbxTotalCountTracks->setChecked(false);
    EXPECT_FALSE(dialog.edTotalCountTracks->isEnabled());
    dialog.cbxLeadingZero->setChecked(false);
    dialog.btCancel->click();
    EXPECT_FALSE(dialog.Choice());
  });
  EXPECT_TRUE(Dialogs->Boxes.empty());
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(testutil::ReadFile(MusicFile(Name(i))), first) << i;

  Select({1, 3});
  Run<TNumberingTracksForm>("aNumberingTracks", [&](TNumberingTracksForm& dialog) {
    EXPECT_EQ(dialog.edBeginTrackNumber->value(), 2147483647);
    EXPECT_FALSE(dialog.cbxTotalCountTracks->isChecked());
    EXPECT_FALSE(dialog.edTotalCountTracks->isEnabled());
    EXPECT_EQ(dialog.edTotalCountTracks->value(), 2);
    EXPECT_FALSE(dialog.cbxLeadingZero->isChecked());
    dialog.cbxTotalCountTracks->setChecked(true);
    EXPECT_TRUE(dialog.edTotalCountTracks->isEnabled());
    dialog.edBeginTrackNumber->setValue(40);
    // Closed another way than OK and Cancel: the choices are kept all the same.
    dialog.reject();
  });
  Select({0});
  Run<TNumberingTracksForm>("aNumberingTracks", [&](TNumberingTracksForm& dialog) {
    EXPECT_EQ(dialog.edBeginTrackNumber->value(), 40);
    EXPECT_TRUE(dialog.cbxTotalCountTracks->isChecked());
    // OK keeps the start chosen, not the number the run reached.
    Number(dialog, 40, 1, true, false);
  });
  EXPECT_EQ(TFileTags(MusicFile(Name(1))).Track(), "40/1");
  Select({0, 1});
  Run<TNumberingTracksForm>("aNumberingTracks",
                            [&](TNumberingTracksForm& dialog) { EXPECT_EQ(dialog.edBeginTrackNumber->value(), 40); });
}

TEST_F(NumberingTracksFormTest, WithoutSelectionNothingHappens) {
  PutFiles(2);
  Open();
  Select({});
  EXPECT_EQ(Run<QDialog>("aNumberingTracks", [](QDialog&) {}), 0);
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(NumberingTracksFormTest, EveryControlHasANameAndTheDialogSpeaksTheInterfaceLanguage) {
  PutFiles(2);
  Open();
  Select({0});
  Run<TNumberingTracksForm>("aNumberingTracks", [&](TNumberingTracksForm& dialog) {
    dialog.show();
    EXPECT_EQ(Unnamed(dialog).join(u' ').toStdString(), "");
    for (const char* name : {"edBeginTrackNumber", "cbxTotalCountTracks", "edTotalCountTracks", "cbxLeadingZero",
                             "btOK", "btCancel"})
      EXPECT_TRUE(dialog.findChild<QWidget*>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(dialog.lbBeginTrackNumber->buddy(), dialog.edBeginTrackNumber);
    EXPECT_EQ(dialog.edTotalCountTracks->accessibleName(), "Add total count of tracks");
  });
  Form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  Form->Language().SetLanguage(QStringLiteral("German"));
  Form->ApplyMainLanguage();
  Run<TNumberingTracksForm>("aNumberingTracks", [&](TNumberingTracksForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Titel automatisch nummerieren");
    EXPECT_EQ(dialog.lbBeginTrackNumber->text(), "Beginnen bei Titelnummer");
    EXPECT_EQ(dialog.cbxTotalCountTracks->text(), "Gesamtzahl der Titel anfügen");
    EXPECT_EQ(dialog.cbxLeadingZero->text(), "Führende Null für die Titelnummer");
    EXPECT_EQ(dialog.btCancel->text(), "Abbrechen");
    // The total's edit is named after its box in the language shown.
    EXPECT_EQ(dialog.edTotalCountTracks->accessibleName(), "Gesamtzahl der Titel anfügen");
    dialog.show();
    EXPECT_EQ(Unnamed(dialog).join(u' ').toStdString(), "");
  });
}

}  // namespace
