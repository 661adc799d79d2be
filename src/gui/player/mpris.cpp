#include "mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace app {

namespace {

const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.sonivex");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

bool SameTrack(const TMprisTrack& a, const TMprisTrack& b) {
  return a.Valid == b.Valid && a.Row == b.Row && a.Title == b.Title && a.Artist == b.Artist &&
         a.Album == b.Album && a.Path == b.Path && a.LengthMicroseconds == b.LengthMicroseconds;
}

// Panels show what they find and leave out what is missing, so empty fields are not sent:
// an empty artist list would read as "no artist" the same way, and an empty title would
// hide the file name some panels fall back to.
QVariantMap MetadataOf(const TMprisTrack& track) {
  QVariantMap map;
  // The row names the track: it stays the same while that row plays, as clients expect of
  // a track id, and an object path cannot carry a file name's letters.
  const bool identified = track.Valid && track.Row >= 0;
  map.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(identified ? QStringLiteral("/org/sonivex/track/%1").arg(track.Row)
                                                            : kNoTrack)));
  if (!track.Valid) return map;
  if (track.LengthMicroseconds > 0)
    map.insert(QStringLiteral("mpris:length"), QVariant::fromValue<qlonglong>(track.LengthMicroseconds));
  if (!track.Title.isEmpty()) map.insert(QStringLiteral("xesam:title"), track.Title);
  if (!track.Artist.isEmpty()) map.insert(QStringLiteral("xesam:artist"), QStringList{track.Artist});
  if (!track.Album.isEmpty()) map.insert(QStringLiteral("xesam:album"), track.Album);
  // A URI, so spaces and non-ASCII letters of the path are percent-encoded.
  if (!track.Path.isEmpty())
    map.insert(QStringLiteral("xesam:url"), QString::fromUtf8(QUrl::fromLocalFile(track.Path).toEncoded()));
  return map;
}

}  // namespace

// org.mpris.MediaPlayer2: who the player is and bringing its window forward.
class TMprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  explicit TMprisRootAdaptor(TMprisService* service) : QDBusAbstractAdaptor(service), Service_(service) {}

  // Quitting from a panel could drop unsaved tag edits without asking: the window alone closes.
  bool CanQuit() const { return false; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("Sonivex"); }
  QString DesktopEntry() const { return QStringLiteral("sonivex"); }
  QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
  QStringList SupportedMimeTypes() const { return {QStringLiteral("audio/mpeg")}; }

 public slots:
  void Raise() {
    if (Service_->Control().Raise) Service_->Control().Raise();
  }
  void Quit() {}

 private:
  TMprisService* Service_;
};

// org.mpris.MediaPlayer2.Player: the transport keys, what plays and the volume.
class TMprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ MinimumRate)
  Q_PROPERTY(double MaximumRate READ MaximumRate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  explicit TMprisPlayerAdaptor(TMprisService* service) : QDBusAbstractAdaptor(service), Service_(service) {}

  QString PlaybackStatus() const {
    const TMprisControl& control = Service_->Control();
    return control.PlaybackStatus ? control.PlaybackStatus() : QStringLiteral("Stopped");
  }
  // The player has no repeat, shuffle or speed of its own: writes from a panel change nothing.
  QString LoopStatus() const { return QStringLiteral("None"); }
  void SetLoopStatus(const QString&) {}
  double Rate() const { return 1.0; }
  void SetRate(double) {}
  bool Shuffle() const { return false; }
  void SetShuffle(bool) {}
  TMprisTrack Track() const {
    const TMprisControl& control = Service_->Control();
    return control.Track ? control.Track() : TMprisTrack();
  }
  QVariantMap Metadata() const { return MetadataOf(Track()); }
  double Volume() const {
    const TMprisControl& control = Service_->Control();
    return control.Volume ? control.Volume() : 1.0;
  }
  // Panels may offer more than full volume; the player's own range ends at 1.
  void SetVolume(double volume) {
    if (Service_->Control().SetVolume) Service_->Control().SetVolume(qBound(0.0, volume, 1.0));
    Service_->NotifyChanged();
  }
  qlonglong Position() const {
    const TMprisControl& control = Service_->Control();
    return control.PositionMicroseconds ? control.PositionMicroseconds() : 0;
  }
  double MinimumRate() const { return 1.0; }
  double MaximumRate() const { return 1.0; }
  bool CanGoNext() const { return true; }
  bool CanGoPrevious() const { return true; }
  bool CanPlay() const { return true; }
  bool CanPause() const { return true; }
  bool CanSeek() const { return false; }
  bool CanControl() const { return true; }

  // What the last PropertiesChanged (or the registration, which clients read in full) told.
  QString AnnouncedStatus;
  TMprisTrack AnnouncedTrack;
  double AnnouncedVolume = 0.0;

 public slots:
  void PlayPause() { Call(Service_->Control().PlayPause); }
  void Play() { Call(Service_->Control().Play); }
  void Pause() { Call(Service_->Control().Pause); }
  void Stop() { Call(Service_->Control().Stop); }
  void Next() { Call(Service_->Control().Next); }
  void Previous() { Call(Service_->Control().Previous); }
  // CanSeek is false: the position bar alone moves within a track.
  void Seek(qlonglong) {}
  void SetPosition(const QDBusObjectPath&, qlonglong) {}
  // Files are opened in the window, where their tags can be edited.
  void OpenUri(const QString&) {}

 signals:
  void Seeked(qlonglong position);

 private:
  void Call(const std::function<void()>& action) {
    if (action) action();
    Service_->NotifyChanged();
  }

  TMprisService* Service_;
};

TMprisService::TMprisService(TMprisControl control, QObject* parent)
    : QObject(parent), Control_(std::move(control)), BusName_(kBusName), Bus_(QStringLiteral("none")) {
  new TMprisRootAdaptor(this);
  new TMprisPlayerAdaptor(this);
}

TMprisService::~TMprisService() {
  if (!Registered_) return;
  Bus_.unregisterObject(kObjectPath);
  if (Bus_.isConnected() && Bus_.interface()) Bus_.interface()->unregisterService(BusName_);
}

bool TMprisService::Register(QDBusConnection bus) {
  if (Registered_) return true;
  // A desktop without a session bus, or a private connection to a peer, has no one to
  // take a name from.
  if (!bus.isConnected() || !bus.interface()) return false;
  // The object first: a panel that sees the name appear asks the object at once.
  if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) return false;
  // A second instance of the program leaves the name with the first, which keeps the keys.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
      BusName_, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
    bus.unregisterObject(kObjectPath);
    return false;
  }
  Bus_ = bus;
  Registered_ = true;
  if (auto* player = findChild<TMprisPlayerAdaptor*>(QString(), Qt::FindDirectChildrenOnly)) {
    player->AnnouncedStatus = player->PlaybackStatus();
    player->AnnouncedTrack = player->Track();
    player->AnnouncedVolume = player->Volume();
  }
  return true;
}

void TMprisService::NotifyChanged() {
  if (!Registered_) return;
  auto* player = findChild<TMprisPlayerAdaptor*>(QString(), Qt::FindDirectChildrenOnly);
  if (!player) return;
  QVariantMap changed;
  const QString status = player->PlaybackStatus();
  if (status != player->AnnouncedStatus) {
    changed.insert(QStringLiteral("PlaybackStatus"), status);
    player->AnnouncedStatus = status;
  }
  const TMprisTrack track = player->Track();
  if (!SameTrack(track, player->AnnouncedTrack)) {
    changed.insert(QStringLiteral("Metadata"), MetadataOf(track));
    player->AnnouncedTrack = track;
  }
  const double volume = player->Volume();
  if (volume != player->AnnouncedVolume) {
    changed.insert(QStringLiteral("Volume"), volume);
    player->AnnouncedVolume = volume;
  }
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
  signal << kPlayerInterface << changed << QStringList();
  Bus_.send(signal);
}

}  // namespace app

#include "mpris.moc"
