// The medication tests' fixture: Dosely loaded through the real kernel with its timer and
// speech modules, and helpers to make pills.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "interfaces/medication.h"
#include "tests/reminders_support/reminder_fixture.h"

namespace medtest {

class MedicationTest : public remindertest::ReminderTest {
public:
    // A pill as GetPill reports it (texts "(null)" when null); id 0 when there is none.
    struct Pill {
        ULONG id = 0;
        std::string name, description;
        std::vector<ULONG> timers;
        bool operator==(const Pill&) const = default;
    };
    // The module's settings key.
    static std::string SettingsKey() { return "Software\\Korvane\\Medication Reminder"; }

protected:
    void SetUp() override { Start(); }
    void TearDown() override { med_.Reset(); }

    // Registers the servers, once.
    void RegisterOnce(remindertest::Voice voice = remindertest::Voice::Recording);
    // Registers the servers (once) and loads the module on a fresh kernel.
    void Start(remindertest::Voice voice = remindertest::Voice::Recording);
    // Stops the kernel (the module writes its settings and list) and starts it again.
    void Restart();

    ULONG AddPill(std::optional<std::string> name, std::optional<std::string> description,
                  std::initializer_list<ULONG> timers);
    Pill GetPill(ULONG id);
    std::vector<Pill> AllPills();
    std::string DataFile();

    ComPtr<IMedicationReminder> med_;
    bool registered_ = false;
};

void PrintTo(const MedicationTest::Pill& pill, std::ostream* os);

}  // namespace medtest
