// The test's own session bus and notification service.
#include "tests/notify/private_bus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QTextStream>
#include <sstream>

namespace notifytest {
namespace {

// The bus name and object path of the freedesktop notification service, which the tests serve
// themselves.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A session bus that listens in the test's folder, lets anyone own any name and talk to
// anyone, and knows no service files: only what the test registers exists on it.
QString BusConfig(const QString& folder)
{
    // unix:dir puts the socket in the folder under a name the daemon chooses, so the address has
    // to be read back from the daemon's output.
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=%1</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n")
        .arg(folder);
}

}  // namespace

PrivateBus::PrivateBus(const std::string& folder)
{
    // Keeps both whether the variable was set and its value, so the destructor can tell unset from
    // empty.
    hadAddress_ = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    savedAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString dir = QString::fromStdString(folder);
    const QString config = dir + QStringLiteral("/bus.conf");
    QFile file(config);
    // On any failure the constructor returns with address_ empty and the environment unchanged;
    // callers see this through Address().
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(BusConfig(dir).toUtf8());
    file.close();
    // --nofork keeps the daemon as this QProcess's own child, so kill stops it. --print-address=1
    // writes the bus address to standard output.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--config-file=") + config});
    if (!daemon_.waitForStarted(10000))
        return;
    // Waits up to 20 s for a whole line in 100 ms steps, and stops early if the daemon exits.
    QDeadlineTimer deadline(20000);
    while (!daemon_.canReadLine() && !deadline.hasExpired() && daemon_.state() == QProcess::Running)
        daemon_.waitForReadyRead(100);
    // trimmed drops the newline. If no line was read, the address is empty and the variable is
    // left as it was.
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    // Code that reads DBUS_SESSION_BUS_ADDRESS from now on, including child processes, finds this
    // bus.
    if (!address_.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

PrivateBus::~PrivateBus()
{
    // The daemon is stopped first, and only then is the earlier address, or its absence, restored.
    daemon_.kill();
    daemon_.waitForFinished(10000);
    if (hadAddress_)
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

NotificationService::NotificationService(const QString& address)
    : connectionName_(QStringLiteral("test notification service ") + address)
{
    // The address is part of the connection name because Qt shares connections by name, so
    // services on different buses get separate connections.
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    // Short-circuits: the object and the name are registered only on a connected bus.
    // registerVirtualObject routes every call on kPath to handleMessage.
    registered_ = bus.isConnected() && bus.registerVirtualObject(kPath, this) && bus.registerService(kService);
}

NotificationService::~NotificationService()
{
    // Finds the connection again by its name rather than holding it as a member.
    QDBusConnection bus(connectionName_);
    bus.unregisterObject(kPath);
    bus.unregisterService(kService);
    QDBusConnection::disconnectFromBus(connectionName_);
}

const std::vector<Notification>& NotificationService::WaitFor(size_t count, int seconds)
{
    QDeadlineTimer deadline(seconds * 1000);
    // Each round waits up to 50 ms for events instead of spinning. The loop returns at `count` or
    // at the deadline, possibly with fewer calls.
    while (received_.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Returns a reference to the member itself, whose contents grow if more calls are handled
    // later.
    return received_;
}

std::string NotificationService::Describe() const
{
    std::ostringstream out;
    out << "org.freedesktop.Notifications received " << received_.size() << " Notify call(s)\n";
    for (const Notification& n : received_) {
        out << "\nNotify(" << n.signature.toStdString() << ")\n"
            << "  application: " << n.application.toStdString() << "\n"
            << "  summary:     " << n.summary.toStdString() << "\n"
            << "  body:        " << n.body.toStdString() << "\n"
            << "  expires:     " << (n.expireTimeout == 0 ? std::string("never (until dismissed)")
                                                            : std::to_string(n.expireTimeout) + " ms")
            << "\n";
    }
    return out.str();
}

QString NotificationService::introspect(const QString&) const
{
    // Describes Notify with its eight arguments in the order handleMessage reads them, and the id
    // it answers.
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\">"
        "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"out\"/></method></interface>");
}

bool NotificationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Only Notify is handled; any other member returns false and is left to Qt.
    if (message.member() != QStringLiteral("Notify"))
        return false;
    Notification n;
    n.signature = message.signature();
    const QList<QVariant> args = message.arguments();
    // With any other argument count the call is still recorded with only its signature, so a test
    // sees a malformed call rather than nothing.
    if (args.size() == 8) {
        n.application = args[0].toString();
        n.replacesId = args[1].toUInt();
        n.icon = args[2].toString();
        n.summary = args[3].toString();
        n.body = args[4].toString();
        n.actions = qdbus_cast<QStringList>(args[5]);
        n.hints = qdbus_cast<QVariantMap>(args[6]);
        n.expireTimeout = args[7].toInt();
    }
    received_.push_back(n);
    // The reply id is the number of calls received so far: 1 for the first call, 2 for the next.
    connection.send(message.createReply(QVariant::fromValue(uint(received_.size()))));
    return true;
}

}  // namespace notifytest
