// The main window's side of the Settings dialog: what it shows and what OK changes.

#include <QAction>
#include <QApplication>

#include "filelistmodel.h"
#include "listviewext.h"
#include "mainform.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "registryext.h"
#include "settingsform.h"
#include "skinmanager.h"
#include "visualization.h"

namespace app {

void TMainForm::OpenSettings(int page) {
  TSettingsChoice given{Settings_.Group<TGeneralSettings>(), Settings_.Group<TTagSettings>(),
                        Settings_.Group<TConfirmationSettings>(), Settings_.Group<TPlayerSettings>()};
  // The dialog shows the colours the list paints with, stored or not.
  given.General.RowColorOdd = OddColorInUse();
  given.General.RowColorEven = EvenColorInUse();
  TSettingsEnvironment environment;
  environment.FrameLanguages = LanguageCodeTexts(Work_.Languages());
  environment.DefaultFrameLanguage = Work_.Languages().DefaultIndex();
  environment.Languages = LangResource_.ListLanguages();
  environment.LanguageFile = LangResource_.LoadLanguageFile();
  environment.BrowseTitle = LangResource_.Message(30091);
  environment.BrowseStatus = LangResource_.Message(30086);
  environment.WarningCaption = LangResource_.Message(90024);
  environment.EmptyGenreText = LangResource_.Message(90026);
  environment.CodePageLabel = LangResource_.Message(kMessageCodePage);

  std::optional<TSettingsChoice> choice;
  {
    TSettingsForm dialog(this, std::move(given), std::move(environment), TSettingsPage(page));
    RunDialog(dialog);
    choice = dialog.Choice();
  }
  if (!choice) return;  // Cancel changes nothing

  Settings_.Group<TGeneralSettings>() = choice->General;
  Settings_.Group<TTagSettings>() = choice->Tags;
  Settings_.Group<TConfirmationSettings>() = choice->Confirmations;
  Settings_.Group<TPlayerSettings>() = choice->Player;
  ApplySettings();
}

void TMainForm::ChangeSettings(const std::function<void(TMainSettings&)>& change) {
  // The language in force is the one a change starts from: only a change of it switches.
  Settings_.Language = LangResource_.Language();
  change(Settings_);
  ApplySettings();
}

void TMainForm::ApplySettings() {
  // In the order the user sees them take effect: the list, the skin, the tag work, the
  // genres, the player, the language; then the store.
  lvFileList->SetRowColor(
      {Settings_.UseRowColor, FromColorValue(OddColorInUse(), palette()), FromColorValue(EvenColorInUse(), palette())});
  lvFileList->setStyleSheet(Settings_.GridLines
                                ? QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); "
                                                 "border-right: 1px solid palette(mid); }")
                                : QString());
  lvFileList->viewport()->update();
  // Skins off (or a skin that cannot be found) gives the platform's look back; on, the
  // manager's skin, which may be one chosen while skins were off.
  ApplyUseSkins(SkinManager_, Settings_.UseSkins);
  ApplySkin();

  Work_.ApplySettings(Settings_);
  ApplyTagCache();
  FillGenreList();

  Act(aShowVisualization)->setChecked(Settings_.ShowVisualization);
  Player_->ShowVisualization = Settings_.ShowVisualization;
  Visualization->SetShowPeaks(Settings_.ShowPeaks);
  Visualization->SetColor(FromColorValue(Settings_.BackgroundColor, palette()));
  Visualization->SetBandsColor(FromColorValue(Settings_.BandsColor, palette()));
  Visualization->SetPeaksColor(FromColorValue(Settings_.PeaksColor, palette()));
  SetDrawMode(Settings_.DrawMode);
  Visualization->SetBandWidth(Settings_.BandWidth);
  Visualization->SetPeakFall(Settings_.PeakFall);
  Visualization->SetBandFall(Settings_.BandFall);

  if (Settings_.Language != LangResource_.Language()) {
    LangResource_.SetLanguage(Settings_.Language);
    Settings_.Language = LangResource_.Language();
    ApplyMainLanguage();
  }

  // The section General now; Player and MainForm are written when the window closes.
  WriteStore([this] {
    Settings_.Group<TGeneralSettings>().Write(*Store_);
    Settings_.Group<TTagSettings>().Write(*Store_);
    Settings_.Group<TConfirmationSettings>().Write(*Store_);
  });
}

bool TMainForm::WriteStore(const std::function<void()>& write) {
  try {
    write();
    Store_->Flush();
    return true;
  } catch (const ERegistryError&) {
    ErrorBox(this, FormatMessage(LangResource_.Message(kMessageWriteFailed), {Store_->FileName()}));
  } catch (const std::exception& e) {
    ErrorBox(this, QString::fromStdString(e.what()));
  }
  return false;
}

}  // namespace app
