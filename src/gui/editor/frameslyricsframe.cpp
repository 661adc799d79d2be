#include "frameslyricsframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "entrylisteditor.h"
#include "textlisteditor.h"

namespace app {

TFramesLyricsFrame::TFramesLyricsFrame(QWidget* parent) : TFramesPage("TFramesLyricsFrame", parent) {
  Lyrics = Named(new TTextListEditor(TTextListNames::Lyrics(), this), "Lyrics");
  // The box enables the entry fields and Load, Add, Edit and Delete; Save and the list
  // stay usable.
  cbxLyrics = AddBox(xfLyrics, "cbxLyrics",
                     std::vector<QWidget*>{Lyrics->edLanguage, Lyrics->edDescription, Lyrics->edText, Lyrics->btLoad,
                                           Lyrics->btAdd, Lyrics->btEdit, Lyrics->btDelete},
                     Lyrics->lbText);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(Lyrics, 1);
  layout->addWidget(cbxLyrics, 0, Qt::AlignTop);

  // The box starts unticked, its controls disabled, until the window ticks it.
  for (const TExtendedField field : Fields()) SetTicked(field, false);
  UpdateAccessibleNames();
}

void TFramesLyricsFrame::ShowValues(const TExtendedValues& values) {
  Lyrics->SetLyricsItems(values.Lyrics);
  // Row 0 shows the first lyrics in the text box; the Lyrics3 text fills it when the
  // list gave nothing.
  if (Lyrics->Text().isEmpty()) Lyrics->SetText(values.LyricsMemo);
  HeldMemo_ = values.LyricsMemo;
  ShownMemo_ = Lyrics->Text();
}

void TFramesLyricsFrame::TakeValues(TExtendedValues& values) const {
  values.Lyrics = Lyrics->LyricsItems();
  const QString text = Lyrics->Text();
  values.LyricsMemo = text == ShownMemo_ ? HeldMemo_ : text;
}

void TFramesLyricsFrame::UpdateAccessibleNames() {
  TFramesPage::UpdateAccessibleNames();
  QString name = Lyrics->lbText->text();
  name.remove(u'&');
  Lyrics->lvList->setAccessibleName(name);
  NameAfterHints({Lyrics->btLoad, Lyrics->btSave, Lyrics->btAdd, Lyrics->btEdit, Lyrics->btDelete});
}

}  // namespace app
