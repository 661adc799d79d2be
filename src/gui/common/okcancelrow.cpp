#include "okcancelrow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "widgetnames.h"

namespace app {

TOkCancelRow MakeOkCancelRow(QDialog* dialog, const QString& okText, const char* okName) {
  TOkCancelRow row;
  row.OK = Named(new QPushButton(okText, dialog), okName);
  row.Cancel = Named(new QPushButton(QStringLiteral("Cancel"), dialog), "btCancel");
  row.OK->setDefault(true);
  // Enter in a field confirms; on a focused Cancel it cancels, as on every desktop
  // (Cancel stays auto-default, so it takes Enter while it has the focus).
  QObject::connect(row.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row.Layout = new QHBoxLayout;
  row.Layout->addStretch(1);
  row.Layout->addWidget(row.OK);
  row.Layout->addWidget(row.Cancel);
  return row;
}

}  // namespace app
