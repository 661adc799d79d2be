#pragma once
// The Settings dialog: six pages over copies of the settings groups it shows. It only
// edits; the main window stores what it hands back and follows it.

#include <optional>

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QToolButton>

#include "langfile.h"
#include "langresource.h"
#include "mainsettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace app {

// A button that shows a colour as a 16 x 16 picture and lets the user choose another
// through the dialog seam. It keeps the stored form of the colour, so a system colour
// the user did not change is handed back as the system colour.
class TColorSwatch : public QToolButton {
  Q_OBJECT
 public:
  explicit TColorSwatch(QWidget* parent = nullptr);
  TColorValue Value() const { return Value_; }
  void SetValue(TColorValue value);
  // Opens the colour chooser at the current colour; a confirmed choice is kept.
  void Choose();

 signals:
  void Changed(TColorValue value);

 private:
  void Redraw();
  TColorValue Value_ = 0;
};

// The groups the dialog shows and hands back.
struct TSettingsChoice {
  TGeneralSettings General;
  TTagSettings Tags;
  TConfirmationSettings Confirmations;
  TPlayerSettings Player;
  bool operator==(const TSettingsChoice&) const = default;
};

// What the dialog shows besides the settings: the lists to choose from, the language
// and the message texts it needs.
struct TSettingsEnvironment {
  QStringList FrameLanguages;      // the language table's names, in its order
  int DefaultFrameLanguage = 0;    // shown when the settings name none or one outside
  QList<TLanguageInfo> Languages;  // the rows of the Language page
  TLanguageFile LanguageFile;      // the interface language
  QString BrowseTitle = QStringLiteral("Browse for folder");
  QString BrowseStatus = QStringLiteral("Select a folder");
  QString WarningCaption = QStringLiteral("Warning");
  QString EmptyGenreText = QStringLiteral("You have not entered a value for the genre field.");
  QString CodePageLabel = QStringLiteral("Code page of ID3v1 and Lyrics3 texts");
};

enum TSettingsPage { spGeneral, spTags, spAdvanced, spGenres, spPlayer, spLanguage };
inline constexpr int kSettingsPageCount = 6;

class TSettingsForm : public QDialog {
  Q_OBJECT
 public:
  TSettingsForm(QWidget* owner, TSettingsChoice choice, TSettingsEnvironment environment,
                TSettingsPage page = spGeneral);

  // The edited groups once OK was pressed; empty before that and after Cancel.
  std::optional<TSettingsChoice> Choice() const { return Choice_; }
  // The page shown.
  TSettingsPage Page() const;

  // The values the controls take: a stored value outside them shows the default.
  static constexpr int kMinBandWidth = 2;
  static constexpr int kMaxBandWidth = 20;
  static constexpr int kMinFall = 1;
  static constexpr int kMaxFall = 10;

  QTabWidget* pcSettings;
  // General
  QCheckBox* cbxDeleteToRecBin;
  QCheckBox* cbxModifyFileTimestamp;
  QCheckBox* cbxShowHiddenFiles;
  QCheckBox* cbxDisplayGridLines;
  QCheckBox* cbxUseSkins;
  QCheckBox* cbxUseTagCache;
  QLabel* lbTagCacheLimit;
  QSpinBox* edTagCacheLimit;
  QCheckBox* cbxUseWriteHistory;
  QLabel* lbWriteHistoryLimit;
  QSpinBox* edWriteHistoryLimit;
  QCheckBox* cbxUseColorRows;
  TColorSwatch* sbOddRowColor;
  TColorSwatch* sbEvenRowColor;
  QRadioButton* rbLastFolder;
  QRadioButton* rbSpecificFolder;
  QLineEdit* edSpecificFolder;
  QToolButton* btSpecificFolder;
  // Tags
  QGroupBox* rgReadTag;
  QGroupBox* rgWriteTag;
  QGroupBox* rgRemoveTag;
  QGroupBox* rgWriteVersion;
  // What ID3v1 gets of a text its code page cannot hold: approximate, refuse, keep.
  QGroupBox* rgV1Text;
  QComboBox* cbVer3Encoding;
  QComboBox* cbVer4Encoding;
  QCheckBox* cbxUnsynchroniseID3;
  QCheckBox* cbxWriteLyrics3v2;
  QComboBox* cbCodePage;
  // Advanced
  QCheckBox* cbxConfirmSavingTags;
  QCheckBox* cbxConfirmRemovingTags;
  QCheckBox* cbxConfirmPastingTags;
  QCheckBox* cbxConfirmCuttingTags;
  QCheckBox* cbxConfirmRemovingFrames;
  QCheckBox* cbxConfirmCopyingFiles;
  QCheckBox* cbxConfirmMovingFiles;
  QCheckBox* cbxConfirmDeletingFiles;
  QComboBox* cbFramesLanguage;
  QComboBox* cbCaseLetters;
  QLineEdit* edSymbolsMask;
  QPushButton* btMaskDefault;
  // Genres
  QListWidget* lbxGenres;
  QLineEdit* edGenre;
  QPushButton* btAddGenre;
  QPushButton* btEditGenre;
  QPushButton* btDeleteGenre;
  // Player
  QCheckBox* cbxShowVisualization;
  QCheckBox* cbxShowPeaks;
  TColorSwatch* sbBackgroundColor;
  TColorSwatch* sbBandsColor;
  TColorSwatch* sbPeaksColor;
  QGroupBox* rgDrawMode;
  QSlider* tbBandWidth;
  QSpinBox* edPeakFall;
  QSpinBox* edBandFall;
  // Language
  QTreeWidget* lvLanguages;
  // The buttons
  QPushButton* btHelp;
  QPushButton* btOK;
  QPushButton* btCancel;

  // The checked item of a radio group, -1 when none is.
  static int RadioIndex(const QGroupBox* group);
  static void SetRadioIndex(QGroupBox* group, int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildGeneral();
  void BuildTags();
  void BuildAdvanced();
  void BuildGenres();
  void BuildPlayer();
  void BuildLanguage();
  void Fill();
  void UpdateEnabled();
  void BrowseFolder();
  void AddGenre();
  void EditGenre();
  void DeleteGenres();
  void Help();
  void Confirm();
  void UpdateAccessibleNames();

  TSettingsChoice Given_;
  TSettingsEnvironment Environment_;
  std::optional<TSettingsChoice> Choice_;
  QLabel* lbCodePage_ = nullptr;
};

}  // namespace app
