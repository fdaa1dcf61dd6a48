// Posting to the notification service from a thread of its own, so that a slow or stuck bus
// never holds up the apartment thread that fired the reminder.
#include "platform/notify/notify.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

namespace zoraz::notify {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kApplicationName = QStringLiteral("Zoraz");
// A reminder stays on screen until the user dismisses it: it may come while nobody is looking.
constexpr int kNeverExpires = 0;

// The session bus's address as this process's environment gives it now; empty when there is
// none. The per-user socket is used only when it exists, so no bus is ever launched.
QString SessionBusAddress()
{
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    QString socket = runtime + QStringLiteral("/bus");
    return QFileInfo::exists(socket) ? QStringLiteral("unix:path=") + socket : QString();
}

// Servers that understand markup in the body would take a description's "<" or "&" for it.
QString EscapeMarkup(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

// On the posting thread: connects (once per bus address) and sends the call without waiting
// for its answer; an error answer (no service) is dropped by the bus library.
void Send(const QString& address, const QString& summary, const QString& body)
{
    const QString name = QStringLiteral("zoraz-notify ") + address;
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (!bus.isConnected()) {
        // Forget the failed connection, so a bus that comes up later is reached next time.
        QDBusConnection::disconnectFromBus(name);
        bus = QDBusConnection::connectToBus(address, name);
        if (!bus.isConnected()) {
            QDBusConnection::disconnectFromBus(name);
            return;
        }
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << kApplicationName << uint(0) << QString() << summary << EscapeMarkup(body) << QStringList()
         << QVariantMap() << kNeverExpires;
    bus.send(call);
}

// The posting thread, started on first use and kept for the rest of the process (it is never
// joined: a notification still in flight at exit simply goes with the process).
QObject* PostingContext()
{
    static QObject* context = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("zoraz-notify"));
        thread->start();
        auto* object = new QObject;
        object->moveToThread(thread);
        return object;
    }();
    return context;
}

}  // namespace

void PostNotification(const std::string& summary, const std::string& body)
{
    if (QCoreApplication::instance() == nullptr)
        return;
    QString address = SessionBusAddress();
    if (address.isEmpty())
        return;
    QMetaObject::invokeMethod(
        PostingContext(),
        [address, s = QString::fromStdString(summary), b = QString::fromStdString(body)] { Send(address, s, b); },
        Qt::QueuedConnection);
}

}  // namespace zoraz::notify
