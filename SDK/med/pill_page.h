// The medication reminder's second page ("Medicine 2"): browse the pills, add and delete them,
// edit a pill's name, description and the timers at which it is taken.
#pragma once

#include <QPointer>
#include <vector>

#include "SDK/med/pill_entry.h"
#include "SDK/reminders/ui/page_timers.h"
#include "framework/ui/property_page.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zoraz::med {

class PillPage final : public PropertyPage<PillPage, IMedicationReminder> {
public:
    PillPage();

    // Besides the module, the page needs the kernel (timer events) and the timer module (the
    // list of times): E_NOINTERFACE when the objects lack either.
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;

private:
    ~PillPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IMedicationReminder* module) override;
    void OnDestroy() override;

    void BuildControls(QWidget* page);
    void CopyPills();
    void FillTimers();
    void ShowPill(int index);
    HRESULT StoreCurrent();
    void Edited();

    void OnPrev();
    void OnNext();
    void OnAdd();
    void OnDelete();
    void OnTimerAdded(ULONG id);
    void OnTimerRemoved(ULONG id);
    void OnTimerChanged(ULONG id);

    reminders::PageTimers timers_;

    std::vector<PillEntry> pills_;  // the page's copy, in list order
    int current_ = -1;              // index into pills_, -1: none
    bool edited_ = false;           // the current pill has changes not yet stored
    bool filling_ = false;          // controls are being filled, not edited

    QPointer<QPushButton> prev_;         // 1001
    QPointer<QLineEdit> pillId_;         // 1002
    QPointer<QPushButton> next_;         // 1000
    QPointer<QPushButton> add_;          // 1003
    QPointer<QPushButton> delete_;       // 1004
    QPointer<QLineEdit> name_;           // 1007
    QPointer<QPlainTextEdit> description_;  // 1006
    QPointer<QListWidget> times_;        // 1005
};

}  // namespace zoraz::med
