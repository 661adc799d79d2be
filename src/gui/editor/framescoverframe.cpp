/*
 * Builds the Cover art page: one tick box above the cover list editor, with the box bound only to
 * the description, type, Load, Add, Edit and Delete controls. ShowValues and TakeValues move the
 * whole picture list between the editor and the extended values.
 */
#include "framescoverframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

TFramesCoverFrame::TFramesCoverFrame(QWidget* parent) : TFramesPage("TFramesCoverFrame", parent) {
  Covers = Named(new TCoverListEditor(this), "Covers");
  // Save, the list and the preview stay usable with the box unticked.
  cbxPicture = AddBox(xfCover, "cbxPicture",
                      std::vector<QWidget*>{Covers->edCoverDescription, Covers->edCoverType, Covers->btLoadCover,
                                            Covers->btAddCover, Covers->btEditCover, Covers->btDeleteCover},
                      nullptr);
  cbxPicture->setText(QStringLiteral("Cover art"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbxPicture);
  layout->addWidget(Covers, 1);
  UpdateAccessibleNames();
}

void TFramesCoverFrame::ShowValues(const TExtendedValues& values) { Covers->SetItems(values.Pictures); }

// The list is replaced whole, so a picture deleted in the editor is gone from the values too.
void TFramesCoverFrame::TakeValues(TExtendedValues& values) const { values.Pictures = Covers->Items(); }

void TFramesCoverFrame::UpdateAccessibleNames() {
  TFramesPage::UpdateAccessibleNames();
  Covers->UpdateAccessibleNames();
}

}  // namespace app
