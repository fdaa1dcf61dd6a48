// PostNotification against a notification service of the test's own on a private session bus,
// and with no service or no bus at all: nothing shown then, nothing waited for, and the next
// notification still goes out once a service is there.
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "platform/notify/notify.h"
#include "tests/notify/private_bus.h"
#include "tests/support/test_env.h"

namespace notifytest {
namespace {

using zoraz::notify::PostNotification;

class NotifyTest : public ::testing::Test {
protected:
    // A bus of this test's own, in a folder of its own.
    std::unique_ptr<PrivateBus> StartBus(const char* name)
    {
        std::string folder = env_.Root() + "/" + name;
        QDir().mkpath(QString::fromStdString(folder));
        auto bus = std::make_unique<PrivateBus>(folder);
        EXPECT_FALSE(bus->Address().isEmpty()) << "dbus-daemon did not start";
        return bus;
    }

    // Starts a bus named `busName` with a notification service on it, posts `summary` and
    // expects the service to receive it, and only it; the bus stops again at the end.
    void ExpectPostReaches(const char* busName, const char* summary)
    {
        SCOPED_TRACE(busName);
        auto bus = StartBus(busName);
        NotificationService service(bus->Address());
        ASSERT_TRUE(service.IsRegistered());
        PostNotification(summary, "");
        const auto& got = service.WaitFor(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].summary, QString::fromUtf8(summary));
    }

    zoraz::test::TestEnvironment env_;
};

TEST_F(NotifyTest, ANotificationReachesTheServiceWithItsTexts)
{
    auto bus = StartBus("bus");
    NotificationService service(bus->Address());
    ASSERT_TRUE(service.IsRegistered());

    PostNotification("Aspirin \xC3\xA9", "After breakfast & before <2 pm>");
    const auto& got = service.WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    const Notification& n = got[0];
    EXPECT_EQ(n.signature, QStringLiteral("susssasa{sv}i"));
    EXPECT_EQ(n.application, QStringLiteral("Zoraz"));
    EXPECT_EQ(n.replacesId, 0u);
    EXPECT_EQ(n.summary, QString::fromUtf8("Aspirin \xC3\xA9"));
    // Escaped, so a service that reads markup shows the text as it was written.
    EXPECT_EQ(n.body, QStringLiteral("After breakfast &amp; before &lt;2 pm&gt;"));
    EXPECT_TRUE(n.actions.isEmpty());
    EXPECT_EQ(n.expireTimeout, 0);  // stays until dismissed
}

TEST_F(NotifyTest, WithoutAServiceNothingIsShownAndTheNextOneStillArrives)
{
    // A bus where no notification service ever runs: the call is answered with an error that
    // nobody waits for.
    auto empty = StartBus("empty");
    PostNotification("Nobody listens", "");
    // Posts go out in order, so the next one arriving elsewhere shows the first held nothing up.
    ExpectPostReaches("bus", "Second");
}

TEST_F(NotifyTest, WithoutABusNothingHappensAndABusThatComesLaterIsReached)
{
    // No address and no bus socket in the runtime folder: no bus is started for this.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    PostNotification("No bus", "");
    // An address whose bus is gone.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QByteArray::fromStdString(env_.Root()) + "/gone");
    PostNotification("Gone bus", "");
    ExpectPostReaches("bus", "Back");
}

TEST_F(NotifyTest, ABusThatWentAwayAndCameBackIsReachedAgain)
{
    ExpectPostReaches("first", "First");  // its bus stops when it returns
    ExpectPostReaches("second", "Second");
}

}  // namespace
}  // namespace notifytest
