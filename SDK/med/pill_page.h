// The medication reminder's second page ("Medicine 2"): browse the pills, add and delete them,
// edit a pill's name, description and the timers at which it is taken.
#pragma once

#include <QPointer>

#include "SDK/med/medication_traits.h"
#include "SDK/reminders/ui/list_page.h"

class QListWidget;
class QPlainTextEdit;

namespace zoraz::med {

// Adds to the medication traits the IMedicationReminder members the list page calls to count,
// enumerate, add and remove pills. It also holds the caption and object name of its previous
// button, its id label and its add button.
struct PillPageTraits : MedicationTraits {
    static constexpr auto kCount = &IMedicationReminder::GetPillCount;
    static constexpr auto kEnumerate = &IMedicationReminder::EnumPills;
    static constexpr auto kAdd = &IMedicationReminder::AddPill;
    static constexpr auto kRemove = &IMedicationReminder::RemovePill;
    static constexpr const char* kPrevious = "Prev";
    static constexpr const char* kPreviousName = "prev";
    static constexpr const char* kIdLabel = "Pill ID:";
    static constexpr const char* kIdName = "pillId";
    static constexpr const char* kAddCaption = "Add";
    static constexpr const char* kAddName = "add";
    static constexpr bool kEveryCommandMakesDirty = false;
};

// The page passes itself to ReminderListPage, and the friend declaration below lets the base call
// the private hooks.
class PillPage final : public reminders::ReminderListPage<PillPage, PillPageTraits> {
public:
    PillPage();

private:
    ~PillPage() override = default;

    friend ReminderListPage;

    // BuildEditors places the name, description and timer rows in layout rows 1 to 3. ShowEntry
    // takes null when no pill is shown, and StoreEntry sends the edited pill through ChangePill.
    void BuildEditors(QWidget* page, QGridLayout* layout);
    void FillTimers();
    void ShowEntry(const PillEntry* pill);
    HRESULT StoreEntry(PillEntry* pill);

    // Keep the timer list in step with the timer module: add a row, drop a timer's rows, or
    // rebuild them from the re-read timer.
    void OnTimerAdded(ULONG id);
    void OnTimerRemoved(ULONG id);
    void OnTimerChanged(ULONG id);

    QPointer<QLineEdit> name_;              // 1007
    QPointer<QPlainTextEdit> description_;  // 1006
    QPointer<QListWidget> times_;           // 1005
};

}  // namespace zoraz::med
