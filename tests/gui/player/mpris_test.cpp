// The media-key service on a private session bus of its own, seen from a second
// connection as a panel applet would see it. The service answers from this thread's event
// loop, so every call from the client side is made asynchronously and waited for while the
// loop turns; a blocking call would wait for an answer that never comes.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <vector>

#include <filesystem>
#include <string>

#include <QSlider>

#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "mpris.h"
#include "nullaudioengine.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

using app::TMprisControl;
using app::TMprisService;
using app::TMprisTrack;

// Every call in this file goes to this well-known name at kPath. Owner() asks the bus which
// connection holds it, so the tests can tell a registered service from a released one.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.sonivex");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The standard Properties interface: Get and Set reach a property through it, taking the owning
// interface's name as their first argument.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// What the window would answer, recording what the service asked of it.
struct TFakeWindow {
  // Starts as "Stopped". PlayPause flips it to "Paused" only when it reads "Playing", and to
  // "Playing" otherwise, so three presses from here give Playing, Paused, Playing.
  QString Status = QStringLiteral("Stopped");
  // Read back as-is by the Volume property in PropertiesHaveTheirValuesAndWireTypes, where 0.5 is
  // the expected value.
  double Volume = 0.5;
  // In microseconds; a test sets 61'500'000, that is 61.5 s, and expects it back unchanged as an
  // int64.
  qint64 Position = 0;
  TMprisTrack Track;
  // The name of each callback the service invoked, in order; tests clear it before each call they
  // check.
  QStringList Calls;
  // Every value SetVolume received, so a test sees what the service passed on after its own range
  // handling, not what the client sent.
  std::vector<double> VolumesSet;

  // Each callback captures `this`, so this object must outlive any service given the control. The
  // getters read the fields live, so a test that changes a field changes what the next Get or
  // NotifyChanged sees.
  TMprisControl Control() {
    TMprisControl c;
    // Returns a callback that appends `name` to Calls. The pointer itself is captured, so only
    // string literals are passed.
    auto record = [this](const char* name) { return [this, name] { Calls << QString::fromLatin1(name); }; };
    // Records the call and changes Status, so that a PlaybackStatus read after the call shows the
    // toggled state.
    c.PlayPause = [this] {
      Calls << QStringLiteral("PlayPause");
      Status = Status == QLatin1String("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing");
    };
    c.Play = record("Play");
    c.Pause = record("Pause");
    c.Stop = record("Stop");
    c.Next = record("Next");
    c.Previous = record("Previous");
    c.Raise = record("Raise");
    c.PlaybackStatus = [this] { return Status; };
    c.Volume = [this] { return Volume; };
    // Records the value and stores it, so a following Get of Volume reads back what was set.
    c.SetVolume = [this](double v) {
      VolumesSet.push_back(v);
      Volume = v;
    };
    c.PositionMicroseconds = [this] { return Position; };
    c.Track = [this] { return Track; };
    return c;
  }
};

// Collects what Qt prints while it is installed: the service must stay quiet when it
// cannot take the bus.
QStringList* gMessages = nullptr;
// Ignores type and context and keeps only the text, and only while a capture has gMessages
// pointing at its list.
void CollectMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (gMessages) *gMessages << text;
}
class TMessageCapture {
 public:
  // gMessages is set before the handler goes in, so no message slips through unrecorded; the
  // previous handler is kept to be put back. gMessages is global, so only one capture can be alive
  // at a time.
  TMessageCapture() {
    gMessages = &Messages;
    Previous_ = qInstallMessageHandler(CollectMessage);
  }
  // The old handler goes back before the pointer is cleared, so no message can reach
  // CollectMessage after the list is gone.
  ~TMessageCapture() {
    qInstallMessageHandler(Previous_);
    gMessages = nullptr;
  }
  QStringList Messages;

 private:
  QtMessageHandler Previous_;
};

// dbus-monitor on the private bus: every signal that passes, as text.
class TMonitor {
 public:
  // Returns false if dbus-monitor does not start within 5 s, or if its NameLost line does not
  // appear within another 5 s; a test that asserts on this fails rather than missing signals sent
  // early.
  bool Start(const QString& address) {
    Process_.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--address"), address});
    if (!Process_.waitForStarted(5000)) return false;
    // It announces itself by losing its own name when it turns monitor; from then on it
    // sees everything.
    return QTest::qWaitFor([&] { return Read().contains(QLatin1String("member=NameLost")); }, 5000);
  }
  // dbus-monitor never exits on its own, so it is killed and reaped for up to 2 s.
  ~TMonitor() {
    Process_.kill();
    Process_.waitForFinished(2000);
  }
  // Each PropertiesChanged seen so far, its arguments as dbus-monitor prints them, one
  // value a line with the spacing made single.
  QStringList PropertiesChanged() {
    QStringList found;
    QString current;
    bool in = false;
    for (const QString& line : Read().split(QLatin1Char('\n'))) {
      if (!line.startsWith(QLatin1Char(' '))) {
        if (in) found << current;
        in = line.contains(QLatin1String("member=PropertiesChanged"));
        current.clear();
      } else if (in) {
        current += line.simplified() + QLatin1Char('\n');
      }
    }
    // The last block has no header after it to close it, so it is stored here.
    if (in) found << current;
    return found;
  }
  // `count` is a running total since the monitor started, which is why the tests pass 1, 2, 3, 4
  // in turn, not 1 each time.
  bool WaitForPropertiesChanged(int count) {
    return QTest::qWaitFor([&] { return PropertiesChanged().size() >= count; }, 5000);
  }

 private:
  // readAllStandardOutput hands each byte over only once, so Text_ keeps everything read so far
  // for the reparse.
  QString Read() {
    Text_ += QString::fromUtf8(Process_.readAllStandardOutput());
    return Text_;
  }
  QProcess Process_;
  QString Text_;
};

class MprisService : public ::testing::Test {
 protected:
  // One daemon serves the whole suite. If the binary is missing, or the daemon does not start,
  // Address_ stays empty, and SetUp turns that into a skip or a failure. --print-address writes
  // the address followed by a newline, so reading stops at the newline, or after 5 s without
  // output.
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
    Daemon_ = new QProcess;
    Daemon_->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    if (!Daemon_->waitForStarted(5000)) return;
    QByteArray out;
    while (!out.contains('\n') && Daemon_->waitForReadyRead(5000)) out += Daemon_->readAllStandardOutput();
    Address_ = QString::fromUtf8(out).trimmed();
  }
  // Kills the daemon and clears the address, so a later suite in the same process starts from
  // scratch.
  static void TearDownTestSuite() {
    if (Daemon_) {
      Daemon_->kill();
      Daemon_->waitForFinished(5000);
      delete Daemon_;
      Daemon_ = nullptr;
    }
    Address_.clear();
  }

  // Client_ plays the applet; its own connection is separate from the ones the services register
  // on.
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
      GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_FALSE(Address_.isEmpty()) << "the private bus did not start";
    Client_ = std::make_unique<QDBusConnection>(Connect());
    ASSERT_TRUE(Client_->isConnected());
  }
  // Client_ is released before every named connection is dropped, its own name included, so no
  // connection outlives the test.
  void TearDown() override {
    Client_.reset();
    for (const QString& name : Connections_) QDBusConnection::disconnectFromBus(name);
  }

  // Serial_ is static, so names stay unique across the suite ("mpris-test-1", "mpris-test-2", …).
  // Each name is recorded, so TearDown can drop it.
  QDBusConnection Connect() {
    const QString name = QStringLiteral("mpris-test-%1").arg(++Serial_);
    Connections_ << name;
    return QDBusConnection::connectToBus(Address_, name);
  }

  // The call itself times out after 5 s, and the wait allows 6 s. A dead service therefore shows
  // up as the call's own error reply, with an extra failure naming the method if even that never
  // arrives.
  QDBusMessage Call(const QString& interface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kName, kPath, interface, method);
    message.setArguments(args);
    QDBusPendingCall call = Client_->asyncCall(message, 5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return call.isFinished(); }, 6000)) << method.toStdString() << " got no answer";
    return call.reply();
  }
  // Properties.Get answers with one variant argument, which is unwrapped here. On an error reply
  // there is no argument, so value(0) gives an invalid QVariant and the expectation above reports
  // the error text.
  QVariant Get(const QString& interface, const QString& property) {
    const QDBusMessage reply = Call(kProperties, QStringLiteral("Get"), {interface, property});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << property.toStdString() << ": "
                                                        << reply.errorMessage().toStdString();
    return reply.arguments().value(0).value<QDBusVariant>().variant();
  }
  // A dictionary arrives still marshalled as a QDBusArgument. Its signature is checked to be a{sv}
  // before qdbus_cast turns it into a map.
  QVariantMap Metadata() {
    const QVariant value = Get(kPlayer, QStringLiteral("Metadata"));
    EXPECT_EQ(value.value<QDBusArgument>().currentSignature(), QStringLiteral("a{sv}"));
    return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
  }
  // Set requires the value as a D-Bus variant, so it is wrapped in QDBusVariant instead of being
  // sent as a bare double.
  QDBusMessage SetVolume(double volume) {
    return Call(kProperties, QStringLiteral("Set"),
                {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(volume))});
  }
  // Asks the bus daemon through the client connection; an error reply, as when nobody holds the
  // name, becomes an empty string.
  QString Owner() {
    const QDBusReply<QString> owner = Client_->interface()->serviceOwner(kName);
    return owner.isValid() ? owner.value() : QString();
  }

  // Raw and static, because it is created in SetUpTestSuite and deleted in TearDownTestSuite,
  // across all tests of the suite.
  static QProcess* Daemon_;
  static QString Address_;
  static int Serial_;
  std::unique_ptr<QDBusConnection> Client_;
  QStringList Connections_;
  // Built anew for each test with the fixture. Services declared in a test body are destroyed
  // before it, so their callbacks never outlive it.
  TFakeWindow Window_;
};

QProcess* MprisService::Daemon_ = nullptr;
QString MprisService::Address_;
int MprisService::Serial_ = 0;

TEST_F(MprisService, NameAppearsOnTheBusAndGoesWithTheService) {
  QDBusConnection bus = Connect();
  auto service = std::make_unique<TMprisService>(Window_.Control());
  ASSERT_TRUE(service->Register(bus));
  EXPECT_TRUE(service->Registered());
  // The owner must be the unique name of the service's own connection, not the client's.
  EXPECT_EQ(Owner(), bus.baseService());
  EXPECT_EQ(Get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Sonivex"));

  // Destroying the service must release both the name and the object. Afterwards nobody owns
  // kName, so the same Get now gets an error reply.
  service.reset();
  EXPECT_TRUE(Owner().isEmpty());
  const QDBusMessage reply = Call(kProperties, QStringLiteral("Get"), {kRoot, QStringLiteral("Identity")});
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  // The object went too: the connection lives on with nothing at the path.
  EXPECT_FALSE(bus.objectRegisteredAt(kPath));
}

TEST_F(MprisService, PropertiesHaveTheirValuesAndWireTypes) {
  QDBusConnection bus = Connect();
  Window_.Position = 61'500'000;
  TMprisService service(Window_.Control());
  ASSERT_TRUE(service.Register(bus));

  struct TCase {
    QString Interface, Property;
    QVariant Expected;
  };
  const QStringList file{QStringLiteral("file")};
  const QStringList mpeg{QStringLiteral("audio/mpeg")};
  // Expected's type stands for the wire type: QString for a string, bool for a flag, double for
  // Volume and the rates, qlonglong for the 64-bit Position, and QStringList for the string
  // arrays.
  const std::vector<TCase> cases = {
      {kRoot, QStringLiteral("Identity"), QStringLiteral("Sonivex")},
      {kRoot, QStringLiteral("DesktopEntry"), QStringLiteral("sonivex")},
      {kRoot, QStringLiteral("CanQuit"), false},
      {kRoot, QStringLiteral("CanRaise"), true},
      {kRoot, QStringLiteral("HasTrackList"), false},
      {kRoot, QStringLiteral("SupportedUriSchemes"), file},
      {kRoot, QStringLiteral("SupportedMimeTypes"), mpeg},
      {kPlayer, QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")},
      {kPlayer, QStringLiteral("LoopStatus"), QStringLiteral("None")},
      {kPlayer, QStringLiteral("Rate"), 1.0},
      {kPlayer, QStringLiteral("Shuffle"), false},
      {kPlayer, QStringLiteral("Volume"), 0.5},
      {kPlayer, QStringLiteral("Position"), QVariant::fromValue<qlonglong>(61'500'000)},
      {kPlayer, QStringLiteral("MinimumRate"), 1.0},
      {kPlayer, QStringLiteral("MaximumRate"), 1.0},
      {kPlayer, QStringLiteral("CanGoNext"), true},
      {kPlayer, QStringLiteral("CanGoPrevious"), true},
      {kPlayer, QStringLiteral("CanPlay"), true},
      {kPlayer, QStringLiteral("CanPause"), true},
      {kPlayer, QStringLiteral("CanSeek"), false},
      {kPlayer, QStringLiteral("CanControl"), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Property.toStdString());
    const QVariant value = Get(c.Interface, c.Property);
    // The type on the wire matters to clients: a position sent as int32 or a flag as a
    // string is not read.
    EXPECT_EQ(value.metaType(), c.Expected.metaType()) << value.typeName();
    EXPECT_EQ(value, c.Expected);
  }
}

TEST_F(MprisService, MethodsReachTheWindow) {
  QDBusConnection bus = Connect();
  TMprisService service(Window_.Control());
  ASSERT_TRUE(service.Register(bus));

  struct TCase {
    QString Interface, Method;
    QVariantList Args;
    QString Expected;  // what the window is asked, or nothing
  };
  // Seek, SetPosition and OpenUri expect no window call but still a plain reply; CanSeek is false,
  // so these are accepted and reach no callback.
  const std::vector<TCase> cases = {
      {kPlayer, QStringLiteral("Play"), {}, QStringLiteral("Play")},
      {kPlayer, QStringLiteral("Pause"), {}, QStringLiteral("Pause")},
      {kPlayer, QStringLiteral("Stop"), {}, QStringLiteral("Stop")},
      {kPlayer, QStringLiteral("Next"), {}, QStringLiteral("Next")},
      {kPlayer, QStringLiteral("Previous"), {}, QStringLiteral("Previous")},
      {kRoot, QStringLiteral("Raise"), {}, QStringLiteral("Raise")},
      {kPlayer, QStringLiteral("Seek"), {QVariant::fromValue<qlonglong>(5'000'000)}, QString()},
      {kPlayer,
       QStringLiteral("SetPosition"),
       {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/sonivex/track/0"))), QVariant::fromValue<qlonglong>(0)},
       QString()},
      {kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("file:///tmp/a.mp3")}, QString()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Method.toStdString());
    Window_.Calls.clear();
    const QDBusMessage reply = Call(c.Interface, c.Method, c.Args);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // An empty Expected means Calls must stay empty; otherwise it must hold exactly that one name.
    EXPECT_EQ(Window_.Calls, c.Expected.isEmpty() ? QStringList() : QStringList{c.Expected});
  }
}

TEST_F(MprisService, MethodsWithoutAWindowAnswerWithoutHarm) {
  QDBusConnection bus = Connect();
  // A default control has no callbacks set, so this checks that every method and Set still replies
  // and that PlaybackStatus falls back to "Stopped".
  TMprisService service{TMprisControl()};
  ASSERT_TRUE(service.Register(bus));
  for (const QString& method : {QStringLiteral("PlayPause"), QStringLiteral("Next")})
    EXPECT_EQ(Call(kPlayer, method).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
  EXPECT_EQ(SetVolume(0.3).type(), QDBusMessage::ReplyMessage);
}

TEST_F(MprisService, PlayPauseTogglesThePlaybackStatusReadBack) {
  QDBusConnection bus = Connect();
  TMprisService service(Window_.Control());
  ASSERT_TRUE(service.Register(bus));

  for (const QString& expected : {QStringLiteral("Playing"), QStringLiteral("Paused"), QStringLiteral("Playing")}) {
    Window_.Calls.clear();
    ASSERT_EQ(Call(kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Window_.Calls, QStringList{QStringLiteral("PlayPause")});
    // NotifyChanged runs after each press before the status is read back, following the fake's
    // toggle: Stopped, then Playing, Paused, Playing.
    service.NotifyChanged();
    EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), expected);
  }
}

TEST_F(MprisService, PropertiesChangedTellsOnlyWhatDiffers) {
  // Needs dbus-monitor as well as the daemon; without it the test is skipped.
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty())
    GTEST_SKIP() << "dbus-monitor is not installed";
  QDBusConnection bus = Connect();
  TMprisService service(Window_.Control());
  ASSERT_TRUE(service.Register(bus));
  // Started only after Register, so signals from registration are not counted; only what the steps
  // below cause is seen.
  TMonitor monitor;
  ASSERT_TRUE(monitor.Start(Address_));

  // Nothing differs from what registration showed: no signal.
  service.NotifyChanged();
  // Only Status differs from the last notification, so the first signal must carry PlaybackStatus
  // alone.
  Window_.Status = QStringLiteral("Playing");
  service.NotifyChanged();
  ASSERT_TRUE(monitor.WaitForPropertiesChanged(1));
  // Once more without a change: the next signal seen must be the volume's.
  service.NotifyChanged();
  Window_.Volume = 0.75;
  service.NotifyChanged();
  ASSERT_TRUE(monitor.WaitForPropertiesChanged(2));
  // Row 7 becomes the track id /org/sonivex/track/7 checked in the third signal.
  Window_.Track.Valid = true;
  Window_.Track.Row = 7;
  Window_.Track.Title = QStringLiteral("Night Train");
  service.NotifyChanged();
  ASSERT_TRUE(monitor.WaitForPropertiesChanged(3));
  // A key pressed on the bus announces its outcome without the window's help.
  ASSERT_EQ(Call(kPlayer, QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(monitor.WaitForPropertiesChanged(4));

  // Named with a trailing underscore because `signals` is a Qt keyword macro.
  const QStringList signals_ = monitor.PropertiesChanged();
  ASSERT_EQ(signals_.size(), 4) << signals_.join(QStringLiteral("--\n")).toStdString();
  const QString& status = signals_[0];
  // The first argument is the interface, then the dictionary of changed values, then the
  // invalidated list.
  EXPECT_TRUE(status.startsWith(QStringLiteral("string \"org.mpris.MediaPlayer2.Player\"\n"))) << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("string \"PlaybackStatus\"\nvariant string \"Playing\"")))
      << status.toStdString();
  EXPECT_FALSE(status.contains(QStringLiteral("\"Volume\"")));
  EXPECT_FALSE(status.contains(QStringLiteral("\"Metadata\"")));
  // The list of invalidated properties is there, empty.
  EXPECT_TRUE(status.trimmed().endsWith(QStringLiteral("array [\n]"))) << status.toStdString();

  const QString& volume = signals_[1];
  EXPECT_TRUE(volume.contains(QStringLiteral("string \"Volume\"\nvariant double 0.75"))) << volume.toStdString();
  EXPECT_FALSE(volume.contains(QStringLiteral("\"PlaybackStatus\"")));

  const QString& metadata = signals_[2];
  EXPECT_TRUE(metadata.contains(QStringLiteral("string \"Metadata\""))) << metadata.toStdString();
  EXPECT_TRUE(metadata.contains(QStringLiteral("object path \"/org/sonivex/track/7\""))) << metadata.toStdString();
  EXPECT_TRUE(metadata.contains(QStringLiteral("string \"Night Train\""))) << metadata.toStdString();
  EXPECT_FALSE(metadata.contains(QStringLiteral("\"PlaybackStatus\"")));

  EXPECT_TRUE(signals_[3].contains(QStringLiteral("variant string \"Paused\""))) << signals_[3].toStdString();
}

TEST_F(MprisService, MetadataNamesThePlayingRow) {
  QDBusConnection bus = Connect();
  TMprisService service(Window_.Control());
  ASSERT_TRUE(service.Register(bus));

  // Nothing plays: only the track id, and it says so.
  QVariantMap none = Metadata();
  EXPECT_EQ(none.keys(), QStringList{QStringLiteral("mpris:trackid")});
  EXPECT_EQ(none.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));

  Window_.Track.Valid = true;
  // Row 12 becomes the track id /org/sonivex/track/12; the length of 215 s is sent in microseconds
  // as an int64.
  Window_.Track.Row = 12;
  Window_.Track.Title = QStringLiteral("Señal");
  Window_.Track.Artist = QStringLiteral("Die Ärzte");
  Window_.Track.Album = QStringLiteral("Live");
  Window_.Track.Path = QStringLiteral("/music/My Song ü.mp3");
  Window_.Track.LengthMicroseconds = 215'000'000;
  const QVariantMap playing = Metadata();
  const QVariant id = playing.value(QStringLiteral("mpris:trackid"));
  ASSERT_EQ(id.metaType(), QMetaType::fromType<QDBusObjectPath>()) << id.typeName();
  EXPECT_EQ(id.value<QDBusObjectPath>().path(), QStringLiteral("/org/sonivex/track/12"));
  const QVariant length = playing.value(QStringLiteral("mpris:length"));
  EXPECT_EQ(length.metaType(), QMetaType::fromType<qlonglong>()) << length.typeName();
  EXPECT_EQ(length.toLongLong(), 215'000'000);
  EXPECT_EQ(playing.value(QStringLiteral("xesam:title")), QVariant(QStringLiteral("Señal")));
  const QVariant artist = playing.value(QStringLiteral("xesam:artist"));
  // xesam:artist must be a string list, even for a single artist.
  EXPECT_EQ(artist.metaType(), QMetaType::fromType<QStringList>()) << artist.typeName();
  EXPECT_EQ(artist.toStringList(), QStringList{QStringLiteral("Die Ärzte")});
  EXPECT_EQ(playing.value(QStringLiteral("xesam:album")), QVariant(QStringLiteral("Live")));
  // The path becomes a file URL with percent-encoding: a space becomes %20, and ü becomes its
  // UTF-8 bytes, %C3%BC.
  EXPECT_EQ(playing.value(QStringLiteral("xesam:url")), QVariant(QStringLiteral("file:///music/My%20Song%20%C3%BC.mp3")));
}

TEST_F(MprisService, VolumeSetFromTheBusReachesTheWindowWithinRange) {
  QDBusConnection bus = Connect();
  TMprisService service(Window_.Control());
  ASSERT_TRUE(service.Register(bus));

  struct TCase {
    double Sent, Expected;
  };
  // Values outside 0..1 are clamped: 1.5 reaches the window as 1.0 and -0.5 as 0.0. Each Set
  // reaches the window exactly once, and the clamped value is what Get then reads back.
  for (const TCase& c : {TCase{0.25, 0.25}, TCase{1.0, 1.0}, TCase{1.5, 1.0}, TCase{-0.5, 0.0}, TCase{0.0, 0.0}}) {
    SCOPED_TRACE(c.Sent);
    Window_.VolumesSet.clear();
    const QDBusMessage reply = SetVolume(c.Sent);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(Window_.VolumesSet, std::vector<double>{c.Expected});
    EXPECT_EQ(Get(kPlayer, QStringLiteral("Volume")).toDouble(), c.Expected);
  }
}

TEST_F(MprisService, SecondServiceFindsTheNameTakenQuietly) {
  QDBusConnection first = Connect();
  TMprisService owner(Window_.Control());
  ASSERT_TRUE(owner.Register(first));

  // A second copy of the program on its own connection, and a second service within this
  // one on the owner's connection, where the object path is taken as well.
  QDBusConnection second = Connect();
  // On the second connection the name is taken. On the first, the object path is taken as well.
  // Both must fail in the same quiet way.
  for (QDBusConnection* bus : {&second, &first}) {
    SCOPED_TRACE(bus == &first ? "same connection" : "other connection");
    TFakeWindow other;
    auto late = std::make_unique<TMprisService>(other.Control());
    {
      TMessageCapture capture;
      // Register must fail without Qt printing anything, which the capture verifies.
      EXPECT_FALSE(late->Register(*bus));
      EXPECT_EQ(capture.Messages, QStringList());
    }
    EXPECT_FALSE(late->Registered());
    // Going away it leaves the owner's name and object alone.
    late.reset();
    // The failed service left nothing at the path on the second connection, and the owner's object
    // on the first is untouched.
    EXPECT_EQ(second.objectRegisteredAt(kPath), nullptr);
    EXPECT_EQ(first.objectRegisteredAt(kPath), &owner);
    EXPECT_EQ(Owner(), first.baseService());
    EXPECT_EQ(Get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Sonivex"));
  }
}

TEST_F(MprisService, DisconnectedBusIsRefusedQuietly) {
  // Nothing listens at this path, so the connection fails. Its name is still recorded so TearDown
  // drops it.
  QDBusConnection nowhere = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/sonivex-bus"),
                                                          QStringLiteral("mpris-test-nowhere"));
  Connections_ << QStringLiteral("mpris-test-nowhere");
  ASSERT_FALSE(nowhere.isConnected());
  TMprisService service(Window_.Control());
  TMessageCapture capture;
  EXPECT_FALSE(service.Register(nowhere));
  EXPECT_FALSE(service.Registered());
  // Called on a service that never registered; it must print nothing either.
  service.NotifyChanged();
  EXPECT_EQ(capture.Messages, QStringList());
  EXPECT_TRUE(Owner().isEmpty());
}

// The window itself on the bus: a panel's PlayPause plays the selected row, the status
// and Metadata tell the row, a second PlayPause pauses it.
TEST_F(MprisService, TheWindowPlaysFromTheBusAndNamesItsRow) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  std::filesystem::create_directories(root.Path() + "/music");
  for (const char* name : {"a.mp3", "b.mp3"})
    testutil::WriteFile(root.Path() + "/music/" + name,
                        mp3::Cat({mp3::V2Tag({{"TIT2", std::string("Song ") + name}, {"TPE1", "Singer"},
                                              {"TALB", "Record"}}),
                                  mp3::Frames(40)}));
  // The null engine factory is installed only around the form's constructor and cleared right
  // after, so no later form gets it.
  app::SetAudioEngineFactory([] { return std::make_unique<app::TNullAudioEngine>(); });
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  app::SetAudioEngineFactory({});
  form.LoadFolder(QString::fromStdString(root.Path() + "/music"));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 2);
  // Row 1 is b.mp3. The bus PlayPause must start that selected row, hence PlayingTrackNumber 1 and
  // the title "Song b.mp3" below.
  testutil::FileList(form)->SetSelected(1, true);
  // The window registers on a fresh connection of its own, apart from the client's.
  ASSERT_TRUE(form.RegisterMpris(Connect()));
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
  EXPECT_EQ(Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));

  // The reply is not checked here; what counts is the form's player state and what the bus reads
  // back afterwards.
  Call(kPlayer, QStringLiteral("PlayPause"));
  EXPECT_EQ(form.Player().PlayerMode(), app::bpmPlay);
  EXPECT_EQ(form.Player().PlayingTrackNumber(), 1);
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
  const QVariantMap metadata = Metadata();
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Song b.mp3"));
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Record"));
  EXPECT_TRUE(metadata.value(QStringLiteral("xesam:url")).toString().endsWith(QStringLiteral("/music/b.mp3")));
  // Each file has 40 frames, so a playing track must report a positive length.
  EXPECT_GT(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 0);

  Call(kPlayer, QStringLiteral("PlayPause"));
  EXPECT_EQ(form.Player().PlayerMode(), app::bpmPaused);
  EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
  // The volume from the panel moves the window's bar.
  SetVolume(0.8);
  EXPECT_EQ(testutil::Part<QSlider>(form, "tbrVolume")->value(), 20);
}

}  // namespace
