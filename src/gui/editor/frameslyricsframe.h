#pragma once
// The Lyrics page of the extended tag editor: the unsynchronised lyrics frames (USLT),
// each with a language and a description, in the list editor the Standard page uses for
// its comments. Its text box is also what the Lyrics3 block's lyrics take (the field's
// memo): the first lyrics when there are any, else the Lyrics3 text as read.

#include "framespage.h"

namespace app {

class TTextListEditor;

class TFramesLyricsFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesLyricsFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;
  void UpdateAccessibleNames() override;

  // The list editor: edLyricsLanguage, edLyricsDescription, edLyrics, lvLyricsList and
  // btLoadLyrics, btSaveLyrics, btAddLyrics, btEditLyrics, btDeleteLyrics.
  TTextListEditor* Lyrics;
  QCheckBox* cbxLyrics;

  void cbxLyricsClick() { BoxClick(xfLyrics); }

 private:
  // The Lyrics3 text as given, and what the text box showed of it: a box nobody
  // changed gives the text back as it came.
  QString HeldMemo_;
  QString ShownMemo_;
};

}  // namespace app
