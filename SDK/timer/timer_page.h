// TimerPage: the timer module's settings page. Walks through the timers, creates and deletes
// them, sets a timer's start, period and limit, and switches expiry processing on or off.
#pragma once

#include <vector>

#include "framework/ui/property_page.h"
#include "interfaces/kernel.h"
#include "interfaces/timer.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace zoraz::timer {

class TimerPage final : public zoraz::PropertyPage<TimerPage, IZorazTimer> {
public:
    TimerPage();

    // Takes the timer module and the kernel from the objects; E_NOINTERFACE unless both answer.
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;

private:
    ~TimerPage() override = default;

    void OnInitDialog(QWidget* page) override;
    HRESULT OnApply(IZorazTimer* module) override;
    void OnDestroy() override;

    void BuildControls(QWidget* page);
    void LoadTimers();
    void ShowTimer(long index);
    // Sends the current timer's edits to the module when it was edited; its result.
    HRESULT StoreCurrent();
    SYSTEMTIME PickedTime() const;

    void OnPrevious();
    void OnNext();
    void OnNew();
    void OnDelete();
    void OnRecurring();
    void OnStopAfter();
    void RecordEdited();

    ComPtr<IZorazKernel> kernel_;
    std::vector<TimerRecord> timers_;  // the page's own copy
    long current_ = -1;
    bool recordDirty_ = false;
    bool filling_ = false;  // controls being set from a record, not edited

    QPushButton* previous_ = nullptr;
    QLineEdit* id_ = nullptr;
    QPushButton* next_ = nullptr;
    QDateEdit* date_ = nullptr;
    QTimeEdit* time_ = nullptr;
    QCheckBox* recurring_ = nullptr;
    QLineEdit* every_ = nullptr;
    QCheckBox* stopAfter_ = nullptr;
    QLineEdit* times_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
    QCheckBox* enable_ = nullptr;
};

}  // namespace zoraz::timer
