// The appointments reminder's first page ("Appointments 1"): browse the appointments, add and
// delete them, edit an appointment's time (a timer), lead time and description.
#pragma once

#include <QPointer>
#include <vector>

#include "SDK/appt/appointment_entry.h"
#include "SDK/reminders/ui/page_timers.h"
#include "framework/ui/property_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zoraz::appt {

class AppointmentPage final : public PropertyPage<AppointmentPage, IAppointmentReminder> {
public:
    AppointmentPage();

    // Besides the module, the page needs the kernel (timer events) and the timer module (the
    // list of times): E_NOINTERFACE when the objects lack either.
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;

private:
    ~AppointmentPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IAppointmentReminder* module) override;
    void OnDestroy() override;

    void BuildControls(QWidget* page);
    void CopyAppointments();
    void FillTimes();
    void InsertTime(const TimerRecord& timer);
    int TimeRow(ULONG timerId) const;
    void ShowAppointment(int index);
    HRESULT StoreCurrent();
    void Edited();

    void OnPrevious();
    void OnNext();
    void OnNew();
    void OnDelete();
    void OnRemindMe();
    void OnTimerAdded(ULONG id);
    void OnTimerRemoved(ULONG id);
    void OnTimerChanged(ULONG id);

    reminders::PageTimers timers_;

    std::vector<AppointmentEntry> appointments_;  // the page's copy, in list order
    int current_ = -1;                            // index into appointments_, -1: none
    bool edited_ = false;                         // the current one has changes not yet stored
    bool filling_ = false;                        // controls are being filled, not edited

    QPointer<QPushButton> previous_;       // 1001
    QPointer<QLineEdit> appointmentId_;    // 1002
    QPointer<QPushButton> next_;           // 1000
    QPointer<QPushButton> new_;            // 1003
    QPointer<QPushButton> delete_;         // 1004
    QPointer<QComboBox> time_;             // 1005, sorted by text
    QPointer<QCheckBox> remindMe_;         // 1011
    QPointer<QComboBox> advance_;          // 1010
    QPointer<QPlainTextEdit> description_; // 1006
};

}  // namespace zoraz::appt
