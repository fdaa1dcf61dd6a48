// Reminders seen as well as heard: when a pill's or an appointment's timer expires, the real
// module (through the real kernel) posts a desktop notification with its name and description
// to the test's own notification service, with or without a voice to speak it.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>

#include "interfaces/appointment.h"
#include "interfaces/ids.h"
#include "interfaces/medication.h"
#include "interfaces/speech.h"
#include "tests/notify/private_bus.h"
#include "tests/reminders_support/reminder_fixture.h"

namespace notifytest {
namespace {

// Keeps what the service received where the lead collects the pictures of the program: as
// text, and drawn as a desktop would show the first notification.
void SaveRecord(const NotificationService& service)
{
    // ZORAZ_SCREENSHOT_DIR comes from the build. mkpath creates the folder and any missing
    // parents. The text record is written before the emptiness check, so a run that received
    // nothing still leaves a record showing that.
    const QString folder = QStringLiteral(ZORAZ_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    QFile text(folder + QStringLiteral("/notification.txt"));
    // Truncate replaces an earlier run's record. If the file cannot be opened, the text is skipped
    // and the picture is still attempted.
    if (text.open(QIODevice::WriteOnly | QIODevice::Truncate))
        text.write(QByteArray::fromStdString(service.Describe()));
    // Only the picture needs a notification to draw; the text record is already written at this
    // point.
    if (service.Received().empty())
        return;
    const Notification& n = service.Received().front();
    // Card geometry: a 420×120 canvas with a 399×99 card placed at 10.5. The half-pixel offset
    // makes the 1-pixel antialiased border fall on whole pixels, and it leaves about 10 pixels of
    // margin on every side (10.5 + 399 = 409.5 of 420).
    QImage image(420, 120, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(180, 180, 180));
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(10.5, 10.5, 399, 99), 10, 10);
    // The three rows stack without overlap. The application row sits at y 18–34 (8 pt, grey), the
    // summary at 36–58 (11 pt, bold), and the body at 60–104, which wraps and stays inside the
    // card's bottom edge at 109.5.
    QFont small = p.font();
    small.setPointSize(8);
    p.setFont(small);
    p.setPen(QColor(110, 110, 110));
    p.drawText(QRect(26, 18, 360, 16), Qt::AlignLeft, n.application);
    QFont title = p.font();
    title.setPointSize(11);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(20, 20, 20));
    p.drawText(QRect(26, 36, 370, 22), Qt::AlignLeft, n.summary);
    // Copying the title font keeps its family. Only the weight and size change for the body.
    QFont body = title;
    body.setBold(false);
    body.setPointSize(10);
    p.setFont(body);
    p.drawText(QRect(26, 60, 370, 44), Qt::AlignLeft | Qt::TextWordWrap, n.body);
    // The painter must finish with the image before it is saved.
    p.end();
    image.save(folder + QStringLiteral("/notification.png"));
}

class ReminderNotifications : public remindertest::ReminderTest {
protected:
    void SetUp() override
    {
        // The bus lives under the test's own root folder. It is created here, before any test body
        // calls StartKernel, so the kernel and module started there see the private bus's address
        // in DBUS_SESSION_BUS_ADDRESS.
        bus_ = std::make_unique<PrivateBus>(env_.Root());
        ASSERT_FALSE(bus_->Address().isEmpty()) << "dbus-daemon did not start";
        service_ = std::make_unique<NotificationService>(bus_->Address());
        // Fails when the service name could not be taken on the private bus. Then no Notify call
        // could reach this recorder.
        ASSERT_TRUE(service_->IsRegistered());
    }
    void TearDown() override
    {
        // Order matters here. The kernel stops first, so no reminder posts while the service or
        // bus is going away. The service's connection goes before the daemon it is connected to.
        // The bus's destructor then restores the saved address. In the no-bus test both pointers
        // are already null, and the resets do nothing.
        StopKernel();
        service_.reset();
        bus_.reset();
    }

    // A pill named `name` on `timer`; its id.
    ULONG AddPill(const char* name, const char* description, ULONG timer)
    {
        // ASSERT_* cannot be used in a function returning a value, so failures here are EXPECTs.
        // The const_casts only fit the record's non-const char* fields. AddPill fills pill.id,
        // which is returned. With null name and description the record carries nulls.
        ComPtr<IMedicationReminder> med = Find<IMedicationReminder>();
        PillRecord pill{};
        pill.name = const_cast<char*>(name);
        pill.description = const_cast<char*>(description);
        pill.count = 1;
        pill.timerIds[0] = timer;
        EXPECT_EQ(med->AddPill(&pill), S_OK);
        return pill.id;
    }

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<NotificationService> service_;
};

TEST_F(ReminderNotifications, APillsReminderIsShownOnAMachineWithoutTheSpeechModule)
{
    // No voice installed at all: the module still loads and still reminds.
    for (const char* server : {"Hubcore.so", "Ticklet.so", "Dosely.so"})
        ASSERT_EQ(zoraz::test::RegisterServer(server), S_OK) << server;
    StartKernel();
    ASSERT_EQ(Load(CLSID_Medication), S_OK);
    EXPECT_FALSE(Find<IZorazSpeech>());

    // Two pills on two timers, with only the first timer fired. The single notification expected
    // below shows the module notifies for the pill whose timer expired, not for every pill.
    ULONG timer = AddTimer(3600);
    AddPill("Aspirin", "One tablet after breakfast, with water", timer);
    ULONG other = AddTimer(7200);
    AddPill("Iron", "Not this time", other);
    FireExpire(timer);

    // Returns as soon as one call has arrived, or after the default 20 seconds. The ASSERT stops
    // the test before indexing an empty vector.
    const auto& got = service_->WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].summary, QStringLiteral("Aspirin"));
    EXPECT_EQ(got[0].body, QStringLiteral("One tablet after breakfast, with water"));
    EXPECT_EQ(got[0].application, QStringLiteral("Zoraz"));
    // Reached only when every ASSERT above passed, so the saved record is of a correct reminder.
    SaveRecord(*service_);
}

TEST_F(ReminderNotifications, APillWithoutANameIsShownUnderTheModulesName)
{
    Register("Dosely.so");
    StartKernel();
    ASSERT_EQ(Load(CLSID_Medication), S_OK);
    ULONG timer = AddTimer(3600);
    // A pill with neither name nor description. The notification falls back to the module's title
    // and an empty body. The spoken line is the fixed medicine phrase, as it is for a named pill
    // in the no-bus test.
    AddPill(nullptr, nullptr, timer);
    FireExpire(timer);
    const auto& got = service_->WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].summary, QStringLiteral("Medication Reminder"));
    EXPECT_EQ(got[0].body, QString());
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Time to take your medicine!"});
}

TEST_F(ReminderNotifications, AnAppointmentIsShownAsWellAsSpoken)
{
    Register("Datewise.so");
    StartKernel();
    ASSERT_EQ(Load(CLSID_Appointments), S_OK);
    ULONG timer = AddTimer(3600);
    ComPtr<IAppointmentReminder> appt = Find<IAppointmentReminder>();
    char description[] = "Dentist, Dr Hale";
    // The description array is writable because the record holds a non-const pointer. The
    // appointment is tied to the timer passed first.
    AppointmentRecord record{timer, 0, 0, description};
    ASSERT_EQ(appt->AddAppointment(&record), S_OK);
    FireExpire(timer);

    // Speech is checked before waiting on the bus. The appointment speaks its description, unlike
    // a pill's fixed phrase.
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Dentist, Dr Hale"});
    const auto& got = service_->WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].summary, QStringLiteral("Appointment"));
    EXPECT_EQ(got[0].body, QStringLiteral("Dentist, Dr Hale"));
}

TEST_F(ReminderNotifications, WithNoBusTheReminderIsStillSpokenAndNothingWaits)
{
    // The service goes first because its connection is to the bus's daemon. Destroying the bus
    // restores the earlier DBUS_SESSION_BUS_ADDRESS, so the module started below finds no test
    // bus. The expectation is that the reminder is still spoken, and that FireExpire returns
    // rather than blocking.
    service_.reset();
    bus_.reset();  // gone, and its address with it
    Register("Dosely.so");
    StartKernel();
    ASSERT_EQ(Load(CLSID_Medication), S_OK);
    ULONG timer = AddTimer(3600);
    AddPill("Aspirin", "After breakfast", timer);
    FireExpire(timer);
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Time to take your medicine!"});
}

}  // namespace
}  // namespace notifytest
