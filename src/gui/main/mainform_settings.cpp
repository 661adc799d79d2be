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
  TSettingsChoice given{Settings.Group<TGeneralSettings>(), Settings.Group<TTagSettings>(),
                        Settings.Group<TConfirmationSettings>(), Settings.Group<TPlayerSettings>()};
  // The dialog shows the colours the list paints with, stored or not.
  given.General.RowColorOdd = OddColorInUse();
  given.General.RowColorEven = EvenColorInUse();
  TSettingsEnvironment environment;
  environment.FrameLanguages = LanguageCodeTexts(Work_.Languages());
  environment.DefaultFrameLanguage = Work_.Languages().DefaultIndex();
  environment.Languages = LangResource.ListLanguages();
  environment.LanguageFile = LangResource.LoadLanguageFile();
  environment.BrowseTitle = LangResource.Message(30091);
  environment.BrowseStatus = LangResource.Message(30086);
  environment.WarningCaption = LangResource.Message(90024);
  environment.EmptyGenreText = LangResource.Message(90026);
  environment.CodePageLabel = LangResource.Message(kMessageCodePage);

  std::optional<TSettingsChoice> choice;
  {
    TSettingsForm dialog(this, std::move(given), std::move(environment), TSettingsPage(page));
    RunDialog(dialog);
    choice = dialog.Choice();
  }
  if (!choice) return;  // Cancel changes nothing

  // In the order the user sees them take effect: the list, the skin, the tag work, the
  // genres, the player, the language; then the store.
  Settings.Group<TGeneralSettings>() = choice->General;
  Settings.Group<TTagSettings>() = choice->Tags;
  Settings.Group<TConfirmationSettings>() = choice->Confirmations;
  Settings.Group<TPlayerSettings>() = choice->Player;

  lvFileList->SetRowColor(
      {Settings.UseRowColor, FromColorValue(OddColorInUse(), palette()), FromColorValue(EvenColorInUse(), palette())});
  lvFileList->setStyleSheet(Settings.GridLines
                                ? QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); "
                                                 "border-right: 1px solid palette(mid); }")
                                : QString());
  lvFileList->viewport()->update();
  // Skins off (or a skin that cannot be found) gives the platform's look back; on, the
  // manager's skin, which may be one chosen while skins were off.
  ApplyUseSkins(SkinManager, Settings.UseSkins);
  ApplySkin();

  Work_.ApplySettings(Settings);
  ApplyTagCache();
  FillGenreList();

  Action("aShowVisualization")->setChecked(Settings.ShowVisualization);
  Player_->ShowVisualization = Settings.ShowVisualization;
  Visualization->SetShowPeaks(Settings.ShowPeaks);
  Visualization->SetColor(FromColorValue(Settings.BackgroundColor, palette()));
  Visualization->SetBandsColor(FromColorValue(Settings.BandsColor, palette()));
  Visualization->SetPeaksColor(FromColorValue(Settings.PeaksColor, palette()));
  SetDrawMode(Settings.DrawMode);
  Visualization->SetBandWidth(Settings.BandWidth);
  Visualization->SetPeakFall(Settings.PeakFall);
  Visualization->SetBandFall(Settings.BandFall);

  if (Settings.Language != LangResource.Language()) {
    LangResource.SetLanguage(Settings.Language);
    Settings.Language = LangResource.Language();
    ApplyMainLanguage();
  }

  // The section General now; Player and MainForm are written when the window closes.
  WriteStore([this] {
    Settings.Group<TGeneralSettings>().Write(*Store_);
    Settings.Group<TTagSettings>().Write(*Store_);
    Settings.Group<TConfirmationSettings>().Write(*Store_);
  });
}

bool TMainForm::WriteStore(const std::function<void()>& write) {
  try {
    write();
    Store_->Flush();
    return true;
  } catch (const ERegistryError&) {
    ErrorBox(this, FormatMessage(LangResource.Message(kMessageWriteFailed), {Store_->FileName()}));
  } catch (const std::exception& e) {
    ErrorBox(this, QString::fromStdString(e.what()));
  }
  return false;
}

}  // namespace app
