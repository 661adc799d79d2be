// The covers through the main window: the panel's Edit Cover dialog (a copy of the
// panel's pictures, handed back on OK only, writing no file), and the Cover art page of
// the extended editor saved into a file and read back with python3-mutagen.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "../tools/toolsfixture.h"
#include "coverlisteditor.h"
#include "editcoverform.h"
#include "editorpanelframe.h"
#include "extendedtageditorform.h"
#include "framescoverframe.h"
#include "mainformparts.h"
#include "picturebuilders.h"
#include "tabmenuframe.h"

namespace {

using namespace toolstest;
using app::TEditCoverForm;
using app::TExtendedTagEditorForm;
using Bytes = mp3::Bytes;

const Bytes kAudio = mp3::Frames(3);

Bytes B(const QByteArray& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// An ID3v2.3 tag of attached pictures: MIME type, picture type byte, description, data.
struct TApic {
  std::string Mime;
  uint8_t Type;
  std::string Description;
  QByteArray Data;
};

Bytes ApicTag(const std::vector<TApic>& pictures) {
  Bytes body;
  for (const TApic& p : pictures) {
    Bytes payload{0};
    payload.insert(payload.end(), p.Mime.begin(), p.Mime.end());
    payload.push_back(0);
    payload.push_back(p.Type);
    payload.insert(payload.end(), p.Description.begin(), p.Description.end());
    payload.push_back(0);
    payload.insert(payload.end(), p.Data.begin(), p.Data.end());
    const uint32_t size = uint32_t(payload.size());
    body.insert(body.end(), {'A', 'P', 'I', 'C', uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8),
                             uint8_t(size), 0, 0});
    body.insert(body.end(), payload.begin(), payload.end());
  }
  body.resize(body.size() + 64, 0);
  const uint32_t size = uint32_t(body.size());
  Bytes tag{'I', 'D', '3', 3, 0, 0, uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127), uint8_t(size >> 7 & 127),
            uint8_t(size & 127)};
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

class CoverSave : public TToolsTest {
 protected:
  app::TMainForm& OpenQuiet() {
    app::TMainForm& form = Open();
    form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = false; });
    return form;
  }
  app::TEditorPanelFrame& Panel() { return *testutil::EditorPanel(*Form); }
  QLabel* Value(const char* name) { return Panel().findChild<QLabel*>(QString::fromLatin1(name)); }
  // Opens Edit Cover, lets `edit` work on it and presses OK or Cancel.
  void EditCovers(const std::function<void(TEditCoverForm&)>& edit, bool ok) {
    EXPECT_EQ(Run<TEditCoverForm>("aEditCoverArt",
                                  [&](TEditCoverForm& dialog) {
                                    dialog.show();
                                    edit(dialog);
                                    (ok ? dialog.btOK : dialog.btCancel)->click();
                                  }),
              1);
  }
};

TEST_F(CoverSave, CancelLeavesThePanelAsItWasAndOkAfterDeletingEverythingEmptiesIt) {
  const QByteArray jpeg = picturetest::Jpeg(40, 30), png = picturetest::Png(20, 24);
  const Bytes file = mp3::Cat({ApicTag({{"image/jpeg", 3, "front", jpeg}, {"image/png", 4, "back", png}}), kAudio});
  Put("a.mp3", file);
  OpenQuiet();
  Select({0});
  ASSERT_EQ(Panel().ListPictures.size(), 2u);
  Panel().udCovers->setValue(1);
  EXPECT_EQ(Panel().edCoverDescription->text(), "back");

  // The dialog shows a copy of the panel's list; Cancel after deleting it all changes nothing.
  EditCovers(
      [](TEditCoverForm& dialog) {
        EXPECT_EQ(dialog.Covers->lvCoverList->topLevelItemCount(), 2);
        EXPECT_EQ(dialog.Covers->edCoverDescription->text(), "front");
        dialog.Covers->lvCoverList->selectAll();
        dialog.Covers->DeleteClick();
      },
      false);
  ASSERT_EQ(Panel().ListPictures.size(), 2u);
  EXPECT_EQ(Panel().edCoverDescription->text(), "back");
  EXPECT_EQ(Panel().udCovers->value(), 1);
  EXPECT_FALSE(Panel().Modified());

  // OK after deleting the second: the position past the end goes to the last picture.
  EditCovers(
      [](TEditCoverForm& dialog) {
        dialog.Covers->lvCoverList->clearSelection();
        dialog.Covers->lvCoverList->topLevelItem(1)->setSelected(true);
        dialog.Covers->DeleteClick();
      },
      true);
  ASSERT_EQ(Panel().ListPictures.size(), 1u);
  EXPECT_EQ(Panel().udCovers->maximum(), 0);
  EXPECT_EQ(Panel().udCovers->value(), 0);
  EXPECT_EQ(Panel().edCoverDescription->text(), "front");
  EXPECT_EQ(Value("lbTypeValue")->text(), "image/jpeg");
  EXPECT_EQ(Value("lbDimensionsValue")->text(), "40 x 30");
  // The user's edit: the box is ticked and leaving the file will ask.
  EXPECT_TRUE(Panel().EditorBoxes[app::efPicture]->isChecked());
  EXPECT_TRUE(Panel().Modified());

  // OK after deleting everything empties the cover view.
  EditCovers(
      [](TEditCoverForm& dialog) {
        dialog.Covers->lvCoverList->selectAll();
        dialog.Covers->DeleteClick();
      },
      true);
  EXPECT_TRUE(Panel().ListPictures.empty());
  EXPECT_EQ(Panel().edCoverDescription->text(), "");
  EXPECT_EQ(Panel().edCoverType->currentIndex(), 0);
  EXPECT_TRUE(Panel().edCover->pixmap().isNull());
  for (const char* name : {"lbTypeValue", "lbDimensionsValue", "lbSizeValue"}) EXPECT_EQ(Value(name)->text(), "") << name;
  EXPECT_EQ(Panel().udCovers->maximum(), 0);
  EXPECT_EQ(Panel().udCovers->value(), 0);
  EXPECT_EQ(Panel().udCovers->toolTip(), "");
  // No dialog wrote a file.
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), file);
  EXPECT_EQ(Root.List("music"), std::vector<std::string>{"a.mp3"});
}

TEST_F(CoverSave, OkWithAPngFirstShowsItInThePanelAndATypeByteOf21StaysOther) {
  const QByteArray png = picturetest::PngOfSize(16, 12, 2048);
  Put("a.mp3", mp3::Cat({ApicTag({{"image/jpeg", 21, "odd", picturetest::Jpeg(8, 8)}}), kAudio}));
  OpenQuiet();
  Select({0});
  // A type byte above the names shows as "Other", not as nothing.
  EXPECT_EQ(Panel().edCoverType->currentIndex(), 0);
  EXPECT_EQ(Panel().edCoverType->currentText(), "Other");
  const std::string path = Root.Put("label.png", B(png));
  EditCovers(
      [&](TEditCoverForm& dialog) {
        app::TCoverListEditor* c = dialog.Covers;
        c->lvCoverList->clearSelection();
        Dialogs->OpenChoiceAnswers.push_back({Q(path), 0});
        c->LoadClick();
        c->edCoverDescription->setText(QStringLiteral("label"));
        c->edCoverType->setCurrentIndex(6);
        c->AddClick();
        // The new one first, a copy of the odd one (its type byte too) after it.
        c->lvCoverList->topLevelItem(0)->setSelected(true);
        c->AddClick();
        c->lvCoverList->topLevelItem(0)->setSelected(true);
        c->DeleteClick();
        EXPECT_EQ(c->Listed().size(), 2u);
        c->lvCoverList->clearSelection();
        c->lvCoverList->topLevelItem(0)->setSelected(true);
      },
      true);
  ASSERT_EQ(Panel().ListPictures.size(), 2u);
  EXPECT_EQ(Panel().ListPictures[0].ImageType, tags::mtPng);
  EXPECT_TRUE(Panel().ListPictures[0].PictureData == png);
  EXPECT_EQ(Panel().edCoverDescription->text(), "label");
  EXPECT_EQ(Value("lbTypeValue")->text(), "image/png");
  EXPECT_EQ(Value("lbSizeValue")->text(), "2.00 KB");
  EXPECT_EQ(Value("lbDimensionsValue")->text(), "16 x 12");
  EXPECT_EQ(Panel().edCover->pixmap().size(), QSize(16, 12));
  EXPECT_EQ(Panel().udCovers->maximum(), 1);
  EXPECT_EQ(int(Panel().ListPictures[1].PictureType), 21);
}

// A picture loaded into a file without pictures is the cover: OK hands it back without
// Add, as the front cover, with what was typed for it while it was shown.
TEST_F(CoverSave, APictureLoadedIntoAnEmptyListIsTheFrontCoverWithoutAdd) {
  const QByteArray png = picturetest::Png(12, 10);
  Put("a.mp3", kAudio);
  OpenQuiet();
  Select({0});
  ASSERT_TRUE(Panel().ListPictures.empty());
  const std::string path = Root.Put("front.png", B(png));
  EditCovers(
      [&](TEditCoverForm& dialog) {
        app::TCoverListEditor* c = dialog.Covers;
        Dialogs->OpenChoiceAnswers.push_back({Q(path), 0});
        c->LoadClick();
        ASSERT_EQ(c->lvCoverList->topLevelItemCount(), 1);
        EXPECT_EQ(c->edCoverType->currentIndex(), int(tags::ptCoverFront));
        EXPECT_TRUE(c->HasPicture());
        EXPECT_FALSE(c->HasUnaddedPicture());
        QTest::keyClicks(c->edCoverDescription, QStringLiteral("cover"));
        EXPECT_EQ(c->lvCoverList->topLevelItem(0)->text(0), "cover");
      },
      true);
  EXPECT_TRUE(Dialogs->Boxes.empty());
  ASSERT_EQ(Panel().ListPictures.size(), 1u);
  EXPECT_EQ(int(Panel().ListPictures[0].PictureType), int(tags::ptCoverFront));
  EXPECT_EQ(Panel().ListPictures[0].Description, "cover");
  EXPECT_EQ(Panel().ListPictures[0].ImageType, tags::mtPng);
  EXPECT_TRUE(Panel().ListPictures[0].PictureData == png);
  EXPECT_EQ(Panel().edCoverType->currentIndex(), int(tags::ptCoverFront));
  EXPECT_TRUE(Panel().EditorBoxes[app::efPicture]->isChecked());
}

// A picture loaded beside others and not added is asked about on OK: Yes adds it and
// closes, No closes without it, Cancel keeps the dialog open with the picture at hand.
TEST_F(CoverSave, OkWithALoadedPictureNotAddedAsksWhetherToAddIt) {
  const QByteArray jpeg = picturetest::Jpeg(20, 20), png = picturetest::Png(12, 10);
  const std::string path = Root.Put("back.png", B(png));
  const struct {
    const char* Name;
    app::TBoxAnswer Answer;
    size_t Pictures;  // in the panel afterwards
    bool StaysOpen;
  } cases[] = {
      {"YesAddsItAndCloses", app::baYes, 2, false},
      {"NoClosesWithoutIt", app::baNo, 1, false},
      {"CancelStays", app::baCancel, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new window over the file as it was: nothing of the case before is left to save.
    Put("a.mp3", mp3::Cat({ApicTag({{"image/jpeg", 3, "front", jpeg}}), kAudio}));
    OpenQuiet();
    Select({0});
    ASSERT_EQ(Panel().ListPictures.size(), 1u);
    Dialogs->Boxes.clear();
    Dialogs->AskAnswers = {c.Answer};
    EditCovers(
        [&](TEditCoverForm& dialog) {
          app::TCoverListEditor* covers = dialog.Covers;
          covers->lvCoverList->clearSelection();
          Dialogs->OpenChoiceAnswers.push_back({Q(path), 0});
          covers->LoadClick();
          EXPECT_EQ(covers->lvCoverList->topLevelItemCount(), 1);
          EXPECT_TRUE(covers->HasUnaddedPicture());
          covers->edCoverType->setCurrentIndex(int(tags::ptCoverBack));
          dialog.btOK->click();
          EXPECT_EQ(dialog.isVisible(), c.StaysOpen);
          EXPECT_EQ(bool(dialog.Result()), !c.StaysOpen);
          if (c.StaysOpen) {
            EXPECT_TRUE(covers->HasPicture());
            EXPECT_EQ(covers->lbImageDimensions->text(), "12 x 10");
          }
        },
        false);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkYesNoCancel);
    EXPECT_EQ(Dialogs->Boxes[0].Text,
              "The picture you loaded is not in the list of covers yet. Add it before closing?");
    ASSERT_EQ(Panel().ListPictures.size(), c.Pictures);
    EXPECT_TRUE(Panel().ListPictures[0].PictureData == jpeg);
    if (c.Pictures == 2) {
      EXPECT_TRUE(Panel().ListPictures[1].PictureData == png);
      EXPECT_EQ(int(Panel().ListPictures[1].PictureType), int(tags::ptCoverBack));
    }
  }
}

// The extended editor's Cover art page shares the list editor: a first picture is listed
// at its load, and Save asks about one loaded beside others but not added.
TEST_F(CoverSave, TheCoverPageListsAFirstPictureAndAsksAboutOneNotAdded) {
  const QByteArray png = picturetest::Png(12, 10), jpeg = picturetest::Jpeg(8, 8);
  Put("a.mp3", kAudio);
  OpenQuiet();
  Select({0});
  const std::string pngPath = Root.Put("front.png", B(png)), jpegPath = Root.Put("back.jpg", B(jpeg));
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
    form.show();
    form.TabMenu->sbCoverArt->click();
    form.FramesCover->cbxPicture->setChecked(true);
    app::TCoverListEditor* c = form.FramesCover->Covers;
    Dialogs->OpenChoiceAnswers.push_back({Q(pngPath), 0});
    c->LoadClick();
    EXPECT_EQ(c->lvCoverList->topLevelItemCount(), 1);
    EXPECT_FALSE(c->HasUnaddedPicture());
    Dialogs->OpenChoiceAnswers.push_back({Q(jpegPath), 0});
    c->LoadClick();
    EXPECT_EQ(c->lvCoverList->topLevelItemCount(), 1);
    EXPECT_TRUE(c->HasUnaddedPicture());
    // Cancel: nothing is taken and the window stays; No: saved without the second.
    Dialogs->AskAnswers = {app::baCancel, app::baNo};
    form.btSave->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Result());
    form.btSave->click();
    ASSERT_TRUE(form.Result());
    const std::vector<app::TID3Pictures>& pictures = form.Result()->Values.Pictures;
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(int(pictures[0].PictureType), int(tags::ptCoverFront));
    EXPECT_TRUE(pictures[0].PictureData == png);
    EXPECT_TRUE(form.Result()->Checks[size_t(app::xfCover)]);
  });
  ASSERT_EQ(Dialogs->Boxes.size(), 2u);
  for (const app::TBoxRequest& box : Dialogs->Boxes) EXPECT_EQ(box.Kind, app::bkYesNoCancel);
}

// ---- The Cover art page saved into a file, read back by mutagen.

// The file's version and its pictures by description: [mime or format, type, data in hex].
std::optional<QJsonObject> MutagenPictures(const std::string& path) {
  static const char* script = R"(
import json, sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1], translate=False)
out = {"version": "2.%d" % tag.version[1]}
for frame in tag.values():
    if frame.FrameID == "APIC":
        out[frame.desc] = [frame.mime, int(frame.type), frame.data.hex()]
print(json.dumps(out))
)";
  QProcess python;
  const QString interpreter =
      QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
  python.start(interpreter, {QStringLiteral("-c"), QString::fromLatin1(script), Q(path)});
  if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return std::nullopt;
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

bool HaveMutagen() {
  QProcess python;
  const QString interpreter =
      QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
  python.start(interpreter, {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")});
  return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

TEST_F(CoverSave, TheCoverPageIsWrittenAndReadBackByMutagen) {
  if (!HaveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  const QByteArray jpeg = picturetest::Jpeg(40, 30);
  // A PNG under a JPEG's name: stored and named as the PNG it is.
  const QByteArray png = picturetest::PngOfSize(20, 24, 2048);
  const std::string jpegPath = Root.Put("front.jpg", B(jpeg));
  const std::string pngPath = Root.Put("back.jpg", B(png));
  const QByteArray webp("RIFF\x1A\0\0\0WEBPVP8 \x0E\0\0\0abcdefghijklmn", 34);
  const struct {
    int VersionToSave;
    const char* Version;
    const char* JpegType;
    const char* PngType;
  } versions[] = {{tags::ive2_3, "2.3", "image/jpeg", "image/png"}, {tags::ive2_2, "2.2", "JPG", "PNG"}};
  for (size_t i = 0; i < std::size(versions); ++i)
    Put(std::to_string(i) + ".mp3",
        mp3::Cat({ApicTag({{"image/png", 0, "old", picturetest::Png(4, 4)}, {"image/webp", 8, "kept", webp}}), kAudio}));
  app::TMainForm& main = OpenQuiet();
  for (size_t i = 0; i < std::size(versions); ++i) {
    SCOPED_TRACE(versions[i].Version);
    main.ChangeSettings([&](app::TMainSettings& s) { s.VersionToSave = versions[i].VersionToSave; });
    Select({int(i)});
    Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
      form.show();
      form.TabMenu->sbCoverArt->click();
      app::TCoverListEditor* c = form.FramesCover->Covers;
      ASSERT_EQ(c->lvCoverList->topLevelItemCount(), 2);
      // The old PNG goes; the WebP stays untouched; a JPEG front and a PNG back come.
      c->lvCoverList->clearSelection();
      c->lvCoverList->topLevelItem(0)->setSelected(true);
      c->DeleteClick();
      for (const auto& [path, description, type] :
           {std::tuple{jpegPath, "Front ẞ", int(tags::ptCoverFront)}, std::tuple{pngPath, "Back", int(tags::ptCoverBack)}}) {
        Dialogs->OpenChoiceAnswers.push_back({Q(path), 0});
        c->LoadClick();
        c->edCoverDescription->setText(QString::fromUtf8(description));
        c->edCoverType->setCurrentIndex(type);
        c->AddClick();
      }
      ASSERT_EQ(c->lvCoverList->topLevelItemCount(), 3);
      EXPECT_EQ(c->lvCoverList->topLevelItem(1)->text(2), versions[i].JpegType);
      EXPECT_EQ(c->lvCoverList->topLevelItem(2)->text(2), versions[i].PngType);
      EXPECT_EQ(c->lvCoverList->topLevelItem(2)->text(3), "2.00 KB");
      form.btSave->click();
    });
    EXPECT_TRUE(Dialogs->Boxes.empty());
    const std::optional<QJsonObject> pictures = MutagenPictures(MusicFile(std::to_string(i) + ".mp3"));
    ASSERT_TRUE(pictures);
    EXPECT_EQ((*pictures)[QStringLiteral("version")].toString(), versions[i].Version);
    EXPECT_EQ(pictures->size(), 4);
    const struct {
      const char* Description;
      const char* Mime;  // nullptr: as the version converts it
      int Type;
      QByteArray Data;
    } expected[] = {{"kept", versions[i].VersionToSave == tags::ive2_2 ? nullptr : "image/webp", 8, webp},
                    {"Front ẞ", versions[i].JpegType, 3, jpeg},
                    {"Back", versions[i].PngType, 4, png}};
    for (const auto& e : expected) {
      SCOPED_TRACE(e.Description);
      const QJsonArray picture = (*pictures)[QString::fromUtf8(e.Description)].toArray();
      ASSERT_EQ(picture.size(), 3);
      if (e.Mime) {
        EXPECT_EQ(picture[0].toString(), QString::fromLatin1(e.Mime));
      }
      EXPECT_EQ(picture[1].toInt(), e.Type);
      EXPECT_EQ(picture[2].toString(), QString::fromLatin1(e.Data.toHex()));
    }
  }
}

}  // namespace
