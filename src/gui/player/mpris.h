#pragma once
// The player on the desktop's session bus as org.mpris.MediaPlayer2.sonivex, with the
// interfaces org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player: media keys and
// panel applets drive it. Without a session bus, or with the name taken, it stays off
// quietly.

#include <functional>

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace app {

// The row that plays, as Metadata tells it.
struct TMprisTrack {
  bool Valid = false;
  int Row = -1;
  QString Title;
  QString Artist;
  QString Album;
  QString Path;
  qint64 LengthMicroseconds = 0;
};

// What the service asks of the window.
struct TMprisControl {
  std::function<void()> PlayPause, Play, Pause, Stop, Next, Previous, Raise;
  std::function<QString()> PlaybackStatus;  // "Playing", "Paused" or "Stopped"
  std::function<double()> Volume;           // 0 .. 1
  std::function<void(double)> SetVolume;
  std::function<qint64()> PositionMicroseconds;
  std::function<TMprisTrack()> Track;
};

class TMprisService : public QObject {
  Q_OBJECT

 public:
  explicit TMprisService(TMprisControl control, QObject* parent = nullptr);
  ~TMprisService() override;

  // Takes the name on `bus`; false (and nothing registered) when it cannot.
  bool Register(QDBusConnection bus = QDBusConnection::sessionBus());
  bool Registered() const { return Registered_; }
  // The window's state changed: PropertiesChanged goes out for what differs.
  void NotifyChanged();

  const TMprisControl& Control() const { return Control_; }

 private:
  TMprisControl Control_;
  QString BusName_;
  bool Registered_ = false;
  QDBusConnection Bus_;
};

}  // namespace app
