// PrivateBus: a session bus of the test's own (dbus-daemon with a minimal session setup, so no
// service of the machine can be started on it), named in DBUS_SESSION_BUS_ADDRESS while it
// lives. NotificationService: a stand-in for the desktop's notification service on that bus,
// recording every Notify call it receives.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <string>
#include <vector>

namespace notifytest {

class PrivateBus {
public:
    // Starts the daemon with its socket and setup in `folder`; Address() is empty on failure.
    explicit PrivateBus(const std::string& folder);
    // Stops the daemon and restores DBUS_SESSION_BUS_ADDRESS.
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& Address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
    QByteArray savedAddress_;
    bool hadAddress_ = false;
};

// One Notify call as the service received it.
struct Notification {
    QString signature;  // the call's argument types
    QString application;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = -1;
};

class NotificationService : public QDBusVirtualObject {
public:
    // Takes the service name on its own connection to `address`; IsRegistered() tells whether
    // it could.
    explicit NotificationService(const QString& address);
    ~NotificationService() override;

    bool IsRegistered() const { return registered_; }

    // Runs the event loop until `count` calls have come or `seconds` have passed; the calls so
    // far.
    const std::vector<Notification>& WaitFor(size_t count, int seconds = 20);
    const std::vector<Notification>& Received() const { return received_; }

    // The calls as text, one block each, for the lead's record of what a reminder looks like.
    std::string Describe() const;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QString connectionName_;
    bool registered_ = false;
    std::vector<Notification> received_;
};

}  // namespace notifytest
