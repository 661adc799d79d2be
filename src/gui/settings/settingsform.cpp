/*
 * Builds the program's settings dialog: six tab pages, filled from a given choice and read back
 * into a copy of it when OK is pressed. The constructor builds the pages in tab order, and Fill
 * sets every control, replacing stored values the controls cannot show with defaults.
 * UpdateEnabled, tied to the toggles, keeps dependent controls usable only while their check box
 * or radio choice is on. Confirm copies the given choice so fields the dialog never shows survive,
 * overwrites each shown field, stores the result and accepts. Each showing re-applies the language
 * file and then rebuilds accessible names from the translated captions.
 */
#include "settingsform.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "codepages.h"
#include "helppage.h"
#include "languagewidget.h"
#include "okcancelrow.h"
#include "widgetcolors.h"
#include "modaldialog.h"
#include "widgetnames.h"

namespace app {

namespace {

// A radio group: a group box with one radio button per item, as a language file
// translates its items.
QGroupBox* RadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items) {
  auto* group = Named(new QGroupBox(title, parent), name);
  auto* layout = new QVBoxLayout(group);
  for (int i = 0; i < items.size(); ++i) {
    // Each button is a direct child of the group, created in item order, so RadioIndex and
    // SetRadioIndex can address it by position. Radio buttons sharing a parent are exclusive, so
    // at most one is checked. Object names join the group name and the index, e.g. the third
    // button of rgReadTag is "rgReadTagItem2".
    auto* item = new QRadioButton(items[i], group);
    item->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item%1").arg(i));
    layout->addWidget(item);
  }
  return group;
}

// A stored index inside [0, count) as it is, anything else the default.
int InRange(int value, int count, int fallback) {
  // The range is half-open: InRange(2, 3, 1) gives 2, while InRange(3, 3, 1) and InRange(-1, 3, 1)
  // both give the fallback 1.
  return value >= 0 && value < count ? value : fallback;
}

// The read, write and remove groups all use these three entries, so their indices run 0 to 2; the
// count 3 that Fill passes to InRange matches this list's size.
const QStringList kTagChoices{QStringLiteral("ID3v1"), QStringLiteral("ID3v2"), QStringLiteral("ID3v1 + ID3v2")};

// The help page of each page of the dialog, in the order of TSettingsPage.
const char* const kHelpTopics[kSettingsPageCount] = {"setting_general.html",  "setting_tags.html",
                                                     "setting_advanced.html", "setting_genres.html",
                                                     "setting_player.html",   "setting_language.html"};

}  // namespace

// ---- TColorSwatch

TColorSwatch::TColorSwatch(QWidget* parent) : QToolButton(parent) {
  // The 16 by 16 icon size matches the pixmap Redraw paints; strong focus lets the keyboard reach
  // a button that shows no text.
  setIconSize(QSize(16, 16));
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QToolButton::clicked, this, &TColorSwatch::Choose);
  // Draws the value the swatch starts with, so it has an icon before Fill calls SetValue.
  Redraw();
}

// Setting a value redraws the square but emits no Changed, so Fill can load colours without
// signalling a user change.
void TColorSwatch::SetValue(TColorValue value) {
  Value_ = value;
  Redraw();
}

void TColorSwatch::Choose() {
  // The chooser opens on the current colour resolved against the palette and uses the tooltip as
  // its text. A cancelled chooser or an invalid colour leaves the value untouched; only a real
  // pick stores the value and emits Changed.
  const std::optional<QColor> chosen = Dialogs().ChooseColor(this, FromColorValue(Value_, palette()), toolTip());
  if (!chosen || !chosen->isValid()) return;
  SetValue(ToColorValue(*chosen));
  emit Changed(Value_);
}

// Fills the whole pixmap with the colour and outlines it in the palette's shadow colour; with a
// one-pixel pen, drawRect(0, 0, 15, 15) covers pixels 0 to 15, the outer edge. The painter is
// ended before the pixmap becomes the icon.
void TColorSwatch::Redraw() {
  QPixmap picture(16, 16);
  picture.fill(FromColorValue(Value_, palette()));
  QPainter painter(&picture);
  painter.setPen(palette().color(QPalette::Shadow));
  painter.drawRect(0, 0, 15, 15);
  painter.end();
  setIcon(QIcon(picture));
}

// ---- TSettingsForm

TSettingsForm::TSettingsForm(QWidget* owner, TSettingsChoice choice, TSettingsEnvironment environment,
                             TSettingsPage page)
    : QDialog(owner), Given_(std::move(choice)), Environment_(std::move(environment)) {
  // The Build calls must run in this order because it is the tab order, which Page, TSettingsPage
  // and kHelpTopics all assume. Fill comes after every page exists because it touches every
  // control.
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(QStringLiteral("Settings"));
  pcSettings = Named(new QTabWidget(this), "pcSettings");
  BuildGeneral();
  BuildTags();
  BuildAdvanced();
  BuildGenres();
  BuildPlayer();
  BuildLanguage();

  // The Help button goes in at index 0 of the OK and Cancel row, so it sits at the left end.
  btHelp = Named(new QPushButton(QStringLiteral("Help"), this), "btHelp");
  const TOkCancelRow buttons = MakeOkCancelRow(this);
  btOK = buttons.OK;
  btCancel = buttons.Cancel;
  connect(btHelp, &QPushButton::clicked, this, &TSettingsForm::Help);
  // OK goes through Confirm, which records the choice and only then accepts; wiring it to accept
  // directly would close the dialog with no result.
  connect(btOK, &QPushButton::clicked, this, &TSettingsForm::Confirm);
  buttons.Layout->insertWidget(0, btHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcSettings, 1);
  layout->addLayout(buttons.Layout);

  Fill();
  // An out-of-range page opens the nearest valid tab: 9 opens the last (Language), -2 opens
  // General.
  pcSettings->setCurrentIndex(std::clamp(int(page), 0, kSettingsPageCount - 1));
  // Gives the controls their accessible names at once; showEvent refreshes them after translation.
  UpdateAccessibleNames();
}

// Casts the current tab index back to the page enumeration, relying on the tabs matching its
// order.
TSettingsPage TSettingsForm::Page() const {
  return TSettingsPage(pcSettings->currentIndex());
}

// Returns the position of the checked button among the group's direct children, or -1 when none is
// checked.
int TSettingsForm::RadioIndex(const QGroupBox* group) {
  const QList<QRadioButton*> items = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

// An index outside the buttons changes nothing, leaving the group's check state as it was.
void TSettingsForm::SetRadioIndex(QGroupBox* group, int index) {
  const QList<QRadioButton*> items = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
  if (index >= 0 && index < items.size()) items[index]->setChecked(true);
}

void TSettingsForm::BuildGeneral() {
  auto* page = Named(new QWidget(pcSettings), "tsGeneral");
  pcSettings->addTab(page, QStringLiteral("General"));

  auto* files = Named(new QGroupBox(QStringLiteral("File operations"), page), "gbFileOperations");
  cbxDeleteToRecBin = Named(new QCheckBox(QStringLiteral("Delete files to the trash"), files), "cbxDeleteToRecBin");
  cbxModifyFileTimestamp =
      Named(new QCheckBox(QStringLiteral("Do not modify file timestamp"), files), "cbxModifyFileTimestamp");
  cbxShowHiddenFiles = Named(new QCheckBox(QStringLiteral("Show hidden files"), files), "cbxShowHiddenFiles");
  auto* filesLayout = new QVBoxLayout(files);
  filesLayout->addWidget(cbxDeleteToRecBin);
  filesLayout->addWidget(cbxModifyFileTimestamp);
  filesLayout->addWidget(cbxShowHiddenFiles);

  auto* look = Named(new QGroupBox(QStringLiteral("Interface"), page), "gbInterface");
  cbxDisplayGridLines =
      Named(new QCheckBox(QStringLiteral("Display grid lines at file list"), look), "cbxDisplayGridLines");
  cbxUseSkins = Named(new QCheckBox(QStringLiteral("Use skins"), look), "cbxUseSkins");
  cbxUseColorRows = Named(new QCheckBox(QStringLiteral("Use color rows at file list"), look), "cbxUseColorRows");
  sbOddRowColor = Named(new TColorSwatch(look), "sbOddRowColor");
  sbOddRowColor->setToolTip(QStringLiteral("Odd row"));
  sbEvenRowColor = Named(new TColorSwatch(look), "sbEvenRowColor");
  sbEvenRowColor->setToolTip(QStringLiteral("Even row"));
  auto* rows = new QHBoxLayout;
  rows->addWidget(cbxUseColorRows);
  rows->addWidget(sbOddRowColor);
  rows->addWidget(sbEvenRowColor);
  rows->addStretch(1);
  auto* lookLayout = new QVBoxLayout(look);
  lookLayout->addWidget(cbxDisplayGridLines);
  lookLayout->addLayout(rows);
  lookLayout->addWidget(cbxUseSkins);
  // Turning colour rows on or off enables or disables the two swatches through UpdateEnabled.
  connect(cbxUseColorRows, &QCheckBox::toggled, this, &TSettingsForm::UpdateEnabled);

  auto* start = Named(new QGroupBox(QStringLiteral("Default start folder"), page), "gbStartFolder");
  rbLastFolder = Named(new QRadioButton(QStringLiteral("Remember from previous session"), start), "rbLastFolder");
  rbSpecificFolder = Named(new QRadioButton(QStringLiteral("Specific folder:"), start), "rbSpecificFolder");
  edSpecificFolder = Named(new QLineEdit(start), "edSpecificFolder");
  btSpecificFolder = Named(new QToolButton(start), "btSpecificFolder");
  btSpecificFolder->setText(QStringLiteral("..."));
  auto* folder = new QHBoxLayout;
  folder->addWidget(edSpecificFolder, 1);
  folder->addWidget(btSpecificFolder);
  auto* startLayout = new QVBoxLayout(start);
  startLayout->addWidget(rbLastFolder);
  startLayout->addWidget(rbSpecificFolder);
  startLayout->addLayout(folder);
  // Only the specific-folder button is connected: checking "Remember from previous session"
  // unchecks it through exclusivity, which emits toggled(false), so one connection covers both
  // directions.
  connect(rbSpecificFolder, &QRadioButton::toggled, this, &TSettingsForm::UpdateEnabled);
  connect(btSpecificFolder, &QToolButton::clicked, this, &TSettingsForm::BrowseFolder);

  // A folder opened before shows at once from the cache; the limit bounds its file.
  auto* cache = Named(new QGroupBox(QStringLiteral("Tag cache"), page), "gbTagCache");
  cbxUseTagCache = Named(new QCheckBox(QStringLiteral("Keep what was read of each file, so folders open faster"), cache),
                         "cbxUseTagCache");
  lbTagCacheLimit = Named(new QLabel(QStringLiteral("Size limit (MB):"), cache), "lbTagCacheLimit");
  edTagCacheLimit = Named(new QSpinBox(cache), "edTagCacheLimit");
  // Outside this range QSpinBox::setValue clamps, so Fill can pass the stored limit straight in
  // without an InRange check.
  edTagCacheLimit->setRange(kMinimumTagCacheLimit, kMaximumTagCacheLimit);
  lbTagCacheLimit->setBuddy(edTagCacheLimit);
  auto* limit = new QHBoxLayout;
  limit->addWidget(lbTagCacheLimit);
  limit->addWidget(edTagCacheLimit);
  limit->addStretch(1);
  auto* cacheLayout = new QVBoxLayout(cache);
  cacheLayout->addWidget(cbxUseTagCache);
  cacheLayout->addLayout(limit);
  connect(cbxUseTagCache, &QCheckBox::toggled, this, &TSettingsForm::UpdateEnabled);

  // What every change to files replaced is kept so that it can be undone, even after a
  // restart; the limit bounds the file that keeps it, the oldest changes going first.
  auto* history = Named(new QGroupBox(QStringLiteral("History of changes"), page), "gbWriteHistory");
  cbxUseWriteHistory =
      Named(new QCheckBox(QStringLiteral("Keep a history of changes, so they can be undone later"), history),
            "cbxUseWriteHistory");
  lbWriteHistoryLimit = Named(new QLabel(QStringLiteral("Size limit (MB):"), history), "lbWriteHistoryLimit");
  edWriteHistoryLimit = Named(new QSpinBox(history), "edWriteHistoryLimit");
  edWriteHistoryLimit->setRange(kMinimumWriteHistoryLimit, kMaximumWriteHistoryLimit);
  lbWriteHistoryLimit->setBuddy(edWriteHistoryLimit);
  auto* historyLimit = new QHBoxLayout;
  historyLimit->addWidget(lbWriteHistoryLimit);
  historyLimit->addWidget(edWriteHistoryLimit);
  historyLimit->addStretch(1);
  auto* historyLayout = new QVBoxLayout(history);
  historyLayout->addWidget(cbxUseWriteHistory);
  historyLayout->addLayout(historyLimit);
  connect(cbxUseWriteHistory, &QCheckBox::toggled, this, &TSettingsForm::UpdateEnabled);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(files);
  layout->addWidget(look);
  layout->addWidget(start);
  layout->addWidget(cache);
  layout->addWidget(history);
  layout->addStretch(1);
}

void TSettingsForm::BuildTags() {
  auto* page = Named(new QWidget(pcSettings), "tsTags");
  pcSettings->addTab(page, QStringLiteral("Tags"));
  // The three tag groups share one item list and differ only in name and title.
  rgReadTag = RadioGroup(page, "rgReadTag", QStringLiteral("Read"), kTagChoices);
  rgWriteTag = RadioGroup(page, "rgWriteTag", QStringLiteral("Write"), kTagChoices);
  rgRemoveTag = RadioGroup(page, "rgRemoveTag", QStringLiteral("Remove"), kTagChoices);
  rgWriteVersion =
      RadioGroup(page, "rgWriteVersion", QStringLiteral("Write ID3v2 version"),
                 {QStringLiteral("Version 2.2"), QStringLiteral("Version 2.3"), QStringLiteral("Version 2.4")});
  // Each version button recalculates which encoding box is enabled; a change toggles both the old
  // and the new button, so UpdateEnabled may run twice and gives the same result each time.
  for (QRadioButton* item : rgWriteVersion->findChildren<QRadioButton*>())
    connect(item, &QRadioButton::toggled, this, &TSettingsForm::UpdateEnabled);

  auto* lbV3 = Named(new QLabel(QStringLiteral("Default text encoding for v. 2.2 & 2.3"), page), "lbTextEncodingV3");
  cbVer3Encoding = Named(new QComboBox(page), "cbVer3Encoding");
  cbVer3Encoding->addItems({QStringLiteral("ISO-8859-1 (ANSI)"), QStringLiteral("UTF-16")});
  lbV3->setBuddy(cbVer3Encoding);
  auto* lbV4 = Named(new QLabel(QStringLiteral("Default text encoding for v. 2.4"), page), "lbTextEncodingV4");
  cbVer4Encoding = Named(new QComboBox(page), "cbVer4Encoding");
  cbVer4Encoding->addItems({QStringLiteral("ISO-8859-1 (ANSI)"), QStringLiteral("UTF-16"), QStringLiteral("UTF-16BE"),
                            QStringLiteral("UTF-8")});
  lbV4->setBuddy(cbVer4Encoding);
  // The caption comes from the environment, and the label is kept as a member so it can be laid
  // out with the code page box.
  lbCodePage_ = Named(new QLabel(Environment_.CodePageLabel, page), "lbCodePage");
  cbCodePage = Named(new QComboBox(page), "cbCodePage");
  // The list is CodePageNames in order; Fill finds the stored code page by name and Confirm stores
  // the chosen text, not the index.
  cbCodePage->addItems(CodePageNames());
  lbCodePage_->setBuddy(cbCodePage);
  cbxUnsynchroniseID3 = Named(new QCheckBox(QStringLiteral("Unsynchronise ID3 tags"), page), "cbxUnsynchroniseID3");
  cbxWriteLyrics3v2 = Named(new QCheckBox(QStringLiteral("Write Lyrics3v2"), page), "cbxWriteLyrics3v2");
  // In the order of TV1Text.
  rgV1Text = RadioGroup(page, "rgV1Text", QStringLiteral("Text the ID3v1 code page cannot hold"),
                        {QStringLiteral("Write a close spelling the code page holds"), QStringLiteral("Refuse the save"),
                         QStringLiteral("Leave the ID3v1 field as it was")});

  auto* groups = new QHBoxLayout;
  groups->addWidget(rgReadTag);
  groups->addWidget(rgWriteTag);
  groups->addWidget(rgRemoveTag);
  auto* encodings = new QGridLayout;
  encodings->addWidget(lbV3, 0, 0);
  encodings->addWidget(cbVer3Encoding, 0, 1);
  encodings->addWidget(lbV4, 1, 0);
  encodings->addWidget(cbVer4Encoding, 1, 1);
  encodings->addWidget(lbCodePage_, 2, 0);
  encodings->addWidget(cbCodePage, 2, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(groups);
  layout->addWidget(rgWriteVersion);
  layout->addLayout(encodings);
  layout->addWidget(rgV1Text);
  layout->addWidget(cbxUnsynchroniseID3);
  layout->addWidget(cbxWriteLyrics3v2);
  layout->addStretch(1);
}

void TSettingsForm::BuildAdvanced() {
  auto* page = Named(new QWidget(pcSettings), "tsAdvanced");
  pcSettings->addTab(page, QStringLiteral("Advanced"));
  auto* confirmations = Named(new QGroupBox(QStringLiteral("Confirmations"), page), "gbConfirmations");
  auto* grid = new QGridLayout(confirmations);
  // Places box number index at row index % 4 and column index / 4, so boxes 0 to 3 fill the first
  // column and 4 to 7 the second; box 5 lands at row 1, column 1.
  const auto box = [&](const char* name, const char* text, int index) {
    auto* b = Named(new QCheckBox(QString::fromLatin1(text), confirmations), name);
    grid->addWidget(b, index % 4, index / 4);
    return b;
  };
  cbxConfirmSavingTags = box("cbxConfirmSavingTags", "At saving tags", 0);
  cbxConfirmRemovingTags = box("cbxConfirmRemovingTags", "At removing tags", 1);
  cbxConfirmPastingTags = box("cbxConfirmPastingTags", "At pasting tags", 2);
  cbxConfirmCuttingTags = box("cbxConfirmCuttingTags", "At cutting tags", 3);
  cbxConfirmRemovingFrames = box("cbxConfirmRemovingFrames", "At removing frames", 4);
  cbxConfirmCopyingFiles = box("cbxConfirmCopyingFiles", "At copying files", 5);
  cbxConfirmMovingFiles = box("cbxConfirmMovingFiles", "At moving files", 6);
  cbxConfirmDeletingFiles = box("cbxConfirmDeletingFiles", "At deleting files", 7);

  auto* lbLanguage =
      Named(new QLabel(QStringLiteral("Default language for Comment and Lyrics"), page), "lbFramesLanguage");
  cbFramesLanguage = Named(new QComboBox(page), "cbFramesLanguage");
  // The order of the environment's frame languages matters, because Fill and Confirm store the
  // index into this list.
  cbFramesLanguage->addItems(Environment_.FrameLanguages);
  lbLanguage->setBuddy(cbFramesLanguage);

  auto* cases = Named(new QGroupBox(QStringLiteral("Upper case / lower case"), page), "gbCaseLetters");
  auto* lbCase = Named(new QLabel(QStringLiteral("Auto change case letters of saving tags"), cases), "lbCaseLetters");
  cbCaseLetters = Named(new QComboBox(cases), "cbCaseLetters");
  cbCaseLetters->addItems({QStringLiteral("Unchanged"), QStringLiteral("all lowercase"),
                           QStringLiteral("ALL UPPERCASE"), QStringLiteral("First letter uppercase"),
                           QStringLiteral("First Letter Of Each Word Uppercase")});
  lbCase->setBuddy(cbCaseLetters);
  auto* lbMask = Named(new QLabel(QStringLiteral("Capitalize the next letter after the following symbols"), cases),
                       "lbSymbolsMask");
  edSymbolsMask = Named(new QLineEdit(cases), "edSymbolsMask");
  lbMask->setBuddy(edSymbolsMask);
  btMaskDefault = Named(new QPushButton(QStringLiteral("Set default"), cases), "btMaskDefault");
  // Set default only rewrites the field; nothing is stored until OK reads the field in Confirm.
  connect(btMaskDefault, &QPushButton::clicked, this, [this] { edSymbolsMask->setText(DefaultInitialCapsMask()); });
  auto* mask = new QHBoxLayout;
  mask->addWidget(edSymbolsMask, 1);
  mask->addWidget(btMaskDefault);
  auto* casesLayout = new QVBoxLayout(cases);
  casesLayout->addWidget(lbCase);
  casesLayout->addWidget(cbCaseLetters);
  casesLayout->addWidget(lbMask);
  casesLayout->addLayout(mask);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(confirmations);
  layout->addWidget(lbLanguage);
  layout->addWidget(cbFramesLanguage);
  layout->addWidget(cases);
  layout->addStretch(1);
}

void TSettingsForm::BuildGenres() {
  auto* page = Named(new QWidget(pcSettings), "tsGenres");
  pcSettings->addTab(page, QStringLiteral("Genres"));
  auto* group = Named(new QGroupBox(QStringLiteral("User defined genres"), page), "gbUserDefinedGenres");
  lbxGenres = Named(new QListWidget(group), "lbxGenres");
  // Extended selection lets Delete remove several genres at once; Edit works only on the current
  // item.
  lbxGenres->setSelectionMode(QAbstractItemView::ExtendedSelection);
  edGenre = Named(new QLineEdit(group), "edGenre");
  btAddGenre = Named(new QPushButton(QStringLiteral("Add"), group), "btAddGenre");
  btAddGenre->setToolTip(QStringLiteral("Add a new genre to the genre list"));
  btEditGenre = Named(new QPushButton(QStringLiteral("Edit"), group), "btEditGenre");
  btEditGenre->setToolTip(QStringLiteral("Edit selected genre"));
  btDeleteGenre = Named(new QPushButton(QStringLiteral("Delete"), group), "btDeleteGenre");
  btDeleteGenre->setToolTip(QStringLiteral("Delete selected genres from the genre list"));
  // Clicking a genre copies it into the field, where Edit can change it and write it back to the
  // same item.
  connect(lbxGenres, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { edGenre->setText(item->text()); });
  connect(btAddGenre, &QPushButton::clicked, this, &TSettingsForm::AddGenre);
  connect(btEditGenre, &QPushButton::clicked, this, &TSettingsForm::EditGenre);
  connect(btDeleteGenre, &QPushButton::clicked, this, &TSettingsForm::DeleteGenres);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btAddGenre);
  buttons->addWidget(btEditGenre);
  buttons->addWidget(btDeleteGenre);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(lbxGenres, 1);
  groupLayout->addWidget(edGenre);
  groupLayout->addLayout(buttons);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
}

void TSettingsForm::BuildPlayer() {
  auto* page = Named(new QWidget(pcSettings), "tsPlayer");
  pcSettings->addTab(page, QStringLiteral("Player"));
  auto* group = Named(new QGroupBox(QStringLiteral("Visualization"), page), "gbVisualization");
  cbxShowVisualization = Named(new QCheckBox(QStringLiteral("Show visualization"), group), "cbxShowVisualization");
  cbxShowPeaks = Named(new QCheckBox(QStringLiteral("Show peaks"), group), "cbxShowPeaks");
  auto* colors = new QGridLayout;
  // Each colour gets a swatch in column 0 and its label in column 1; the tooltip repeats the label
  // because UpdateAccessibleNames takes the swatch's accessible name from it.
  const auto swatch = [&](const char* name, const char* label, const char* text, int row) {
    auto* s = Named(new TColorSwatch(group), name);
    s->setToolTip(QString::fromLatin1(text));
    auto* l = Named(new QLabel(QString::fromLatin1(text), group), label);
    l->setBuddy(s);
    colors->addWidget(s, row, 0);
    colors->addWidget(l, row, 1);
    return s;
  };
  sbBackgroundColor = swatch("sbBackgroundColor", "lbBackgroundColor", "Background color", 0);
  sbBandsColor = swatch("sbBandsColor", "lbBandsColor", "Bands color", 1);
  sbPeaksColor = swatch("sbPeaksColor", "lbPeaksColor", "Peaks color", 2);
  rgDrawMode = RadioGroup(group, "rgDrawMode", QStringLiteral("Draw mode"),
                          {QStringLiteral("Thin bands"), QStringLiteral("Thick bands"), QStringLiteral("Lines")});
  auto* lbBandWidth = Named(new QLabel(QStringLiteral("Band width"), group), "lbBandWidth");
  tbBandWidth = Named(new QSlider(Qt::Horizontal, group), "tbBandWidth");
  // Fill checks the stored band width against these same bounds before setting it.
  tbBandWidth->setRange(kMinBandWidth, kMaxBandWidth);
  lbBandWidth->setBuddy(tbBandWidth);
  auto* values = new QFormLayout;
  values->addRow(lbBandWidth, tbBandWidth);
  // Adds one labelled spin box row to the form; both fall-off values share the kMinFall to
  // kMaxFall range.
  const auto fall = [&](const char* name, const char* label, const char* text) {
    auto* spin = Named(new QSpinBox(group), name);
    spin->setRange(kMinFall, kMaxFall);
    auto* l = Named(new QLabel(QString::fromLatin1(text), group), label);
    l->setBuddy(spin);
    values->addRow(l, spin);
    return spin;
  };
  edPeakFall = fall("edPeakFall", "lbPeakFall", "Peak fall off");
  edBandFall = fall("edBandFall", "lbBandFall", "Band fall off");
  auto* groupLayout = new QGridLayout(group);
  groupLayout->addWidget(cbxShowVisualization, 0, 0);
  groupLayout->addWidget(cbxShowPeaks, 1, 0);
  groupLayout->addLayout(colors, 2, 0);
  // The draw mode group spans rows 0 to 2 of column 1 beside the check boxes and colours, and the
  // value rows span both columns beneath.
  groupLayout->addWidget(rgDrawMode, 0, 1, 3, 1);
  groupLayout->addLayout(values, 3, 0, 1, 2);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addStretch(1);
}

void TSettingsForm::BuildLanguage() {
  auto* page = Named(new QWidget(pcSettings), "tsLanguage");
  pcSettings->addTab(page, QStringLiteral("Language"));
  auto* group = Named(new QGroupBox(QStringLiteral("Change the language"), page), "gbChangeLanguage");
  lvLanguages = Named(new QTreeWidget(group), "lvLanguages");
  lvLanguages->setRootIsDecorated(false);
  lvLanguages->setColumnCount(4);
  lvLanguages->setHeaderLabels(
      {QStringLiteral("Language"), QStringLiteral("Description"), QStringLiteral("Version"), QStringLiteral("Author")});
  lvLanguages->setSelectionMode(QAbstractItemView::SingleSelection);
  // One row per language in the environment's order; a row gets an icon only when a path is given.
  for (const TLanguageInfo& info : Environment_.Languages) {
    auto* row = new QTreeWidgetItem(lvLanguages, {info.Name, info.Description, info.Version, info.Author});
    if (!info.IconPath.isEmpty()) row->setIcon(0, QIcon(info.IconPath));
  }
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(lvLanguages);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
}

void TSettingsForm::Fill() {
  const TGeneralSettings& g = Given_.General;
  cbxDeleteToRecBin->setChecked(g.DeleteToRecBin);
  cbxModifyFileTimestamp->setChecked(g.ModifyFileDate);
  cbxShowHiddenFiles->setChecked(g.ShowHiddenFiles);
  cbxDisplayGridLines->setChecked(g.GridLines);
  cbxUseColorRows->setChecked(g.UseRowColor);
  sbOddRowColor->SetValue(g.RowColorOdd.value_or(kSystemWindowColor));
  // Unset row colours fall back: the odd row to the system window colour, the even row to this
  // palette's alternate base colour converted to a colour value.
  sbEvenRowColor->SetValue(g.RowColorEven.value_or(ToColorValue(palette().color(QPalette::AlternateBase))));
  cbxUseSkins->setChecked(g.UseSkins);
  (g.UseSpecificFolder ? rbSpecificFolder : rbLastFolder)->setChecked(true);
  edSpecificFolder->setText(g.SpecificFolder);
  cbxUseTagCache->setChecked(g.UseTagCache);
  edTagCacheLimit->setValue(g.TagCacheLimit);
  cbxUseWriteHistory->setChecked(g.UseWriteHistory);
  edWriteHistoryLimit->setValue(g.WriteHistoryLimit);

  // A hand-edited value outside what a control offers shows the default, so OK can
  // only store a value the program understands.
  const TTagSettings& t = Given_.Tags;
  // A default-constructed TTagSettings supplies the fallback indices for values out of range.
  const TTagSettings defaults;
  SetRadioIndex(rgReadTag, InRange(t.ReadTag, 3, defaults.ReadTag));
  SetRadioIndex(rgWriteTag, InRange(t.WriteTag, 3, defaults.WriteTag));
  SetRadioIndex(rgRemoveTag, InRange(t.RemoveTag, 3, defaults.RemoveTag));
  // An unset version shows 2.3, and so does a stored value such as 7 that lies outside the three
  // buttons.
  SetRadioIndex(rgWriteVersion, InRange(t.VersionToSave.value_or(tags::ive2_3), 3, tags::ive2_3));
  cbVer3Encoding->setCurrentIndex(InRange(t.TextEncodingV3.value_or(0), cbVer3Encoding->count(), 0));
  cbVer4Encoding->setCurrentIndex(InRange(t.TextEncodingV4.value_or(0), cbVer4Encoding->count(), 0));
  // indexOf gives -1 for a name missing from the list, such as an empty one, and max turns that
  // into 0, the first code page.
  cbCodePage->setCurrentIndex(std::max(0, int(CodePageNames().indexOf(t.CodePage))));
  SetRadioIndex(rgV1Text, int(t.V1TextChoice()));
  cbxUnsynchroniseID3->setChecked(t.UnsynchroniseID3);
  cbxWriteLyrics3v2->setChecked(t.WriteLyrics3v2.value_or(false));

  const TConfirmationSettings& c = Given_.Confirmations;
  cbxConfirmSavingTags->setChecked(c.ConfirmSavingTags);
  cbxConfirmRemovingTags->setChecked(c.ConfirmRemovingTags);
  cbxConfirmPastingTags->setChecked(c.ConfirmPastingTags);
  cbxConfirmCuttingTags->setChecked(c.ConfirmCuttingTags);
  cbxConfirmRemovingFrames->setChecked(c.ConfirmRemovingFrames);
  cbxConfirmCopyingFiles->setChecked(c.ConfirmCopyingFiles);
  cbxConfirmMovingFiles->setChecked(c.ConfirmMovingFiles);
  cbxConfirmDeletingFiles->setChecked(c.ConfirmDeletingFiles);
  // The environment's default is itself checked first. With 12 languages, a stored 20 and a
  // default of 3, the box shows 3; with a default of 40 it shows 0.
  const int fallbackLanguage = InRange(Environment_.DefaultFrameLanguage, cbFramesLanguage->count(), 0);
  cbFramesLanguage->setCurrentIndex(
      InRange(t.DefaultFrameLanguage.value_or(fallbackLanguage), cbFramesLanguage->count(), fallbackLanguage));
  cbCaseLetters->setCurrentIndex(InRange(t.CaseLetters, cbCaseLetters->count(), defaults.CaseLetters));
  edSymbolsMask->setText(t.InitialCapsMask);

  // Genres are added in stored order, duplicates included; Confirm sorts them and removes repeats.
  lbxGenres->addItems(g.UserDefinedGenres);

  const TPlayerSettings& p = Given_.Player;
  const TPlayerSettings playerDefaults;
  cbxShowVisualization->setChecked(p.ShowVisualization);
  cbxShowPeaks->setChecked(p.ShowPeaks);
  sbBackgroundColor->SetValue(p.BackgroundColor);
  sbBandsColor->SetValue(p.BandsColor);
  sbPeaksColor->SetValue(p.PeaksColor);
  SetRadioIndex(rgDrawMode, InRange(p.DrawMode, 3, playerDefaults.DrawMode));
  // Unlike InRange, both bounds are inclusive here, matching the slider and spin box ranges set in
  // BuildPlayer.
  const auto within = [](int value, int low, int high, int fallback) {
    return value >= low && value <= high ? value : fallback;
  };
  tbBandWidth->setValue(within(p.BandWidth, kMinBandWidth, kMaxBandWidth, playerDefaults.BandWidth));
  edPeakFall->setValue(within(p.PeakFall, kMinFall, kMaxFall, playerDefaults.PeakFall));
  edBandFall->setValue(within(p.BandFall, kMinFall, kMaxFall, playerDefaults.BandFall));

  // The stored language is matched case-insensitively against the first column, and the first
  // match wins. With no match nothing is selected, and Confirm keeps the stored language.
  for (int i = 0; i < lvLanguages->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvLanguages->topLevelItem(i);
    if (row->text(0).compare(g.Language, Qt::CaseInsensitive) == 0) {
      lvLanguages->setCurrentItem(row);
      break;
    }
  }
  // The final call is needed because setChecked emits toggled only when the state changes: with
  // colour rows stored as off, an unchecked box stays unchecked, no signal fires, and the swatches
  // would otherwise stay enabled.
  UpdateEnabled();
}

void TSettingsForm::UpdateEnabled() {
  sbOddRowColor->setEnabled(cbxUseColorRows->isChecked());
  sbEvenRowColor->setEnabled(cbxUseColorRows->isChecked());
  edSpecificFolder->setEnabled(rbSpecificFolder->isChecked());
  btSpecificFolder->setEnabled(rbSpecificFolder->isChecked());
  lbTagCacheLimit->setEnabled(cbxUseTagCache->isChecked());
  edTagCacheLimit->setEnabled(cbxUseTagCache->isChecked());
  lbWriteHistoryLimit->setEnabled(cbxUseWriteHistory->isChecked());
  edWriteHistoryLimit->setEnabled(cbxUseWriteHistory->isChecked());
  // Only one encoding box is usable at a time: the 2.4 box when version 2.4 is chosen, otherwise
  // the 2.2 and 2.3 box, which also covers no version being checked (-1).
  const bool v24 = RadioIndex(rgWriteVersion) == tags::ive2_4;
  cbVer4Encoding->setEnabled(v24);
  cbVer3Encoding->setEnabled(!v24);
}

void TSettingsForm::BrowseFolder() {
  const QString chosen =
      Dialogs().ChooseFolder(this, {Environment_.BrowseTitle, Environment_.BrowseStatus, edSpecificFolder->text()});
  // An empty result, such as a cancelled chooser, keeps the field as it was.
  if (!chosen.isEmpty()) edSpecificFolder->setText(chosen);
}

void TSettingsForm::AddGenre() {
  // An empty field adds nothing; a repeated name is added here and dropped in Confirm.
  if (!edGenre->text().isEmpty()) lbxGenres->addItem(edGenre->text());
}

void TSettingsForm::EditGenre() {
  if (edGenre->text().isEmpty()) {
    // An empty field produces a warning with the environment's caption and text instead of
    // blanking the item.
    Dialogs().Box(this, {bkWarning, Environment_.WarningCaption, Environment_.EmptyGenreText});
    return;
  }
  // Only a current item that is also selected is renamed; with no selection Edit does nothing.
  if (QListWidgetItem* item = lbxGenres->currentItem(); item && item->isSelected()) item->setText(edGenre->text());
}

void TSettingsForm::DeleteGenres() {
  // Deleting a list item removes it from the list widget, so this removes every selected genre.
  qDeleteAll(lbxGenres->selectedItems());
}

void TSettingsForm::Help() {
  // The clamp keeps the index inside kHelpTopics, e.g. -1 opens the General page's help.
  OpenHelpPage(this, QString::fromLatin1(kHelpTopics[std::clamp(int(Page()), 0, kSettingsPageCount - 1)]),
               Environment_.LanguageFile);
}

void TSettingsForm::Confirm() {
  // Starts from the given choice, so any field the dialog has no control for keeps its stored
  // value.
  TSettingsChoice c = Given_;
  TGeneralSettings& g = c.General;
  g.DeleteToRecBin = cbxDeleteToRecBin->isChecked();
  g.ModifyFileDate = cbxModifyFileTimestamp->isChecked();
  g.ShowHiddenFiles = cbxShowHiddenFiles->isChecked();
  g.GridLines = cbxDisplayGridLines->isChecked();
  g.UseRowColor = cbxUseColorRows->isChecked();
  // The swatch colours are stored even while colour rows are off, so chosen colours are kept for
  // later.
  g.RowColorOdd = sbOddRowColor->Value();
  g.RowColorEven = sbEvenRowColor->Value();
  g.UseSkins = cbxUseSkins->isChecked();
  g.UseSpecificFolder = rbSpecificFolder->isChecked();
  g.SpecificFolder = edSpecificFolder->text();
  g.UseTagCache = cbxUseTagCache->isChecked();
  g.TagCacheLimit = edTagCacheLimit->value();
  g.UseWriteHistory = cbxUseWriteHistory->isChecked();
  g.WriteHistoryLimit = edWriteHistoryLimit->value();

  TTagSettings& t = c.Tags;
  t.ReadTag = RadioIndex(rgReadTag);
  t.WriteTag = RadioIndex(rgWriteTag);
  t.RemoveTag = RadioIndex(rgRemoveTag);
  // Each radio index is stored as it is; Fill's range checks ensured a button was checked for
  // every group whose value it validated.
  t.VersionToSave = RadioIndex(rgWriteVersion);
  t.TextEncodingV3 = cbVer3Encoding->currentIndex();
  t.TextEncodingV4 = cbVer4Encoding->currentIndex();
  t.CodePage = cbCodePage->currentText();
  // The raw index is stored here, while Fill reads the setting back through V1TextChoice, whose
  // order the group's items follow.
  t.V1Text = RadioIndex(rgV1Text);
  t.UnsynchroniseID3 = cbxUnsynchroniseID3->isChecked();
  t.WriteLyrics3v2 = cbxWriteLyrics3v2->isChecked();
  t.DefaultFrameLanguage = cbFramesLanguage->currentIndex();
  t.CaseLetters = cbCaseLetters->currentIndex();
  t.InitialCapsMask = edSymbolsMask->text();

  TConfirmationSettings& k = c.Confirmations;
  k.ConfirmSavingTags = cbxConfirmSavingTags->isChecked();
  k.ConfirmRemovingTags = cbxConfirmRemovingTags->isChecked();
  k.ConfirmPastingTags = cbxConfirmPastingTags->isChecked();
  k.ConfirmCuttingTags = cbxConfirmCuttingTags->isChecked();
  k.ConfirmRemovingFrames = cbxConfirmRemovingFrames->isChecked();
  k.ConfirmCopyingFiles = cbxConfirmCopyingFiles->isChecked();
  k.ConfirmMovingFiles = cbxConfirmMovingFiles->isChecked();
  k.ConfirmDeletingFiles = cbxConfirmDeletingFiles->isChecked();

  // The genres sorted, each once.
  QStringList genres;
  // Sorting is case-sensitive, so "Rock", "Ambient", "Rock" becomes "Ambient", "Rock", while
  // "rock" and "Rock" would both be kept.
  for (int i = 0; i < lbxGenres->count(); ++i) genres << lbxGenres->item(i)->text();
  genres.sort();
  genres.removeDuplicates();
  g.UserDefinedGenres = genres;

  TPlayerSettings& p = c.Player;
  p.ShowVisualization = cbxShowVisualization->isChecked();
  p.ShowPeaks = cbxShowPeaks->isChecked();
  p.BackgroundColor = sbBackgroundColor->Value();
  p.BandsColor = sbBandsColor->Value();
  p.PeaksColor = sbPeaksColor->Value();
  p.DrawMode = RadioIndex(rgDrawMode);
  p.BandWidth = tbBandWidth->value();
  p.PeakFall = edPeakFall->value();
  p.BandFall = edBandFall->value();

  // With no row selected the language stays as it was.
  if (QTreeWidgetItem* row = lvLanguages->currentItem(); row && row->isSelected()) g.Language = row->text(0);

  // The result is set before accept, so the caller sees it as soon as exec returns.
  Choice_ = c;
  accept();
}

void TSettingsForm::showEvent(QShowEvent* event) {
  // The language file is applied on every showing, and the accessible names are rebuilt afterwards
  // because they copy the translated tooltips, captions and titles.
  ApplyLanguage(this, QStringLiteral("TSettingsForm"), Environment_.LanguageFile);
  UpdateAccessibleNames();
  QDialog::showEvent(event);
}

void TSettingsForm::UpdateAccessibleNames() {
  // Controls that show only a picture or share a caption are announced by what their
  // hint or their group says.
  for (TColorSwatch* s : {sbOddRowColor, sbEvenRowColor, sbBackgroundColor, sbBandsColor, sbPeaksColor})
    s->setAccessibleName(s->toolTip());
  // The browse button shows only "...", so it gets the environment's browse title as both its
  // accessible name and its tooltip.
  btSpecificFolder->setAccessibleName(Environment_.BrowseTitle);
  btSpecificFolder->setToolTip(Environment_.BrowseTitle);
  // Removing '&' drops the mnemonic marker, so a caption "&Specific folder:" is read out as
  // "Specific folder:".
  edSpecificFolder->setAccessibleName(rbSpecificFolder->text().remove(u'&'));
  // The group is looked up by the object name BuildGenres gave it; renaming the group there would
  // make this lookup return null.
  edGenre->setAccessibleName(findChild<QGroupBox*>(QStringLiteral("gbUserDefinedGenres"))->title().remove(u'&'));
  lbxGenres->setAccessibleName(edGenre->accessibleName());
  // The language list likewise relies on the object name set in BuildLanguage.
  lvLanguages->setAccessibleName(findChild<QGroupBox*>(QStringLiteral("gbChangeLanguage"))->title().remove(u'&'));
}

}  // namespace app
