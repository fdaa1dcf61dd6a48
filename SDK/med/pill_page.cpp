// "Medicine 2": the pill list editor.
#include "SDK/med/pill_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "SDK/med/pill_records.h"
#include "SDK/reminders/text.h"
#include "SDK/reminders/ui/timer_text.h"
#include "framework/ui/message_box.h"
#include "platform/com/taskmem.h"

namespace zoraz::med {
namespace {

constexpr size_t kMaxTextBytes = 1023;

QListWidgetItem* NewTimerItem(const QString& text, ULONG id)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, static_cast<uint>(id));
    return item;
}

ULONG ItemTimer(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toUInt();
}

}  // namespace

PillPage::PillPage() : PropertyPage({108, u"Medicine 2", u"Medication Reminder Settings", 161}) {}

HRESULT PillPage::SetObjects(ULONG count, IUnknown** objects)
{
    timers_.Reset();
    HRESULT hr = PropertyPage::SetObjects(count, objects);
    if (FAILED(hr) || count == 0)
        return hr;
    return timers_.Find(count, objects);
}

void PillPage::OnInitDialog(QWidget* page)
{
    CopyPills();
    timers_.Watch({[this](ULONG id) { OnTimerAdded(id); },
                   [this](ULONG id) { OnTimerRemoved(id); },
                   [this](ULONG id) { OnTimerChanged(id); }});
    BuildControls(page);
    FillTimers();
    edited_ = false;
    ShowPill(pills_.empty() ? -1 : 0);
}

void PillPage::OnDestroy()
{
    timers_.StopWatching();
    pills_.clear();
    current_ = -1;
    edited_ = false;
}

void PillPage::CopyPills()
{
    pills_.clear();
    IMedicationReminder* module = Module();
    ULONG count = 0;
    ComPtr<IEnumZorazPills> e;
    if (module == nullptr || FAILED(module->GetPillCount(&count)) || FAILED(module->EnumPills(e.Put())))
        return;
    pills_.reserve(count);
    PillRecord record{};
    ULONG fetched = 0;
    while (e->Next(1, &record, &fetched) == S_OK) {
        pills_.push_back(FromRecord(record));
        PillRecordTraits::FreeRecord(&record);
    }
}

void PillPage::BuildControls(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    auto* nav = new QHBoxLayout;
    prev_ = new QPushButton(QStringLiteral("Prev"), page);
    prev_->setObjectName(QStringLiteral("prev"));
    pillId_ = new QLineEdit(page);
    pillId_->setObjectName(QStringLiteral("pillId"));
    pillId_->setReadOnly(true);
    pillId_->setMaximumWidth(80);
    next_ = new QPushButton(QStringLiteral("Next"), page);
    next_->setObjectName(QStringLiteral("next"));
    add_ = new QPushButton(QStringLiteral("Add"), page);
    add_->setObjectName(QStringLiteral("add"));
    delete_ = new QPushButton(QStringLiteral("Delete"), page);
    delete_->setObjectName(QStringLiteral("delete"));
    nav->addWidget(prev_);
    nav->addWidget(new QLabel(QStringLiteral("Pill ID:"), page));
    nav->addWidget(pillId_);
    nav->addWidget(next_);
    nav->addStretch();
    nav->addWidget(add_);
    nav->addWidget(delete_);
    layout->addLayout(nav, 0, 0, 1, 2);

    layout->addWidget(new QLabel(QStringLiteral("Name:"), page), 1, 0);
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("name"));
    layout->addWidget(name_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Description:"), page), 2, 0, Qt::AlignTop);
    description_ = new QPlainTextEdit(page);
    description_->setObjectName(QStringLiteral("description"));
    layout->addWidget(description_, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("When to take:"), page), 3, 0, Qt::AlignTop);
    times_ = new QListWidget(page);
    times_->setObjectName(QStringLiteral("whenToTake"));
    times_->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(times_, 3, 1);

    QObject::connect(prev_, &QPushButton::clicked, page, [this] { OnPrev(); });
    QObject::connect(next_, &QPushButton::clicked, page, [this] { OnNext(); });
    QObject::connect(add_, &QPushButton::clicked, page, [this] { OnAdd(); });
    QObject::connect(delete_, &QPushButton::clicked, page, [this] { OnDelete(); });
    QObject::connect(name_, &QLineEdit::textChanged, page, [this] { Edited(); });
    QObject::connect(description_, &QPlainTextEdit::textChanged, page, [this] { Edited(); });
    QObject::connect(times_, &QListWidget::itemSelectionChanged, page, [this] { Edited(); });
}

void PillPage::FillTimers()
{
    timers_.ForEach([this](const TimerRecord& timer) {
        times_->addItem(NewTimerItem(reminders::TimerEntryText("[%d] ", timer), timer.id));
    });
}

void PillPage::Edited()
{
    if (filling_ || current_ < 0)
        return;
    edited_ = true;
    SetDirty();
}

void PillPage::ShowPill(int index)
{
    filling_ = true;
    current_ = index;
    bool any = index >= 0;
    prev_->setEnabled(any && index > 0);
    next_->setEnabled(any && index + 1 < static_cast<int>(pills_.size()));
    delete_->setEnabled(any);
    pillId_->setEnabled(any);
    name_->setEnabled(any);
    description_->setEnabled(any);
    times_->setEnabled(any);
    times_->clearSelection();
    if (any) {
        const PillEntry& pill = pills_[index];
        pillId_->setText(QString::number(pill.id));
        name_->setText(QString::fromStdString(pill.name.value_or("")));
        description_->setPlainText(QString::fromStdString(pill.description.value_or("")));
        for (int row = 0; row < times_->count(); ++row) {
            QListWidgetItem* item = times_->item(row);
            for (int k = 0; k < pill.count; ++k)
                if (pill.timerIds[k] == ItemTimer(item))
                    item->setSelected(true);
        }
    } else {
        pillId_->clear();
        name_->clear();
        description_->clear();
    }
    filling_ = false;
}

HRESULT PillPage::StoreCurrent()
{
    if (current_ < 0 || !edited_ || Module() == nullptr)
        return S_OK;
    PillEntry& pill = pills_[current_];
    pill.name = reminders::CutUtf8(name_->text().toStdString(), kMaxTextBytes);
    pill.description = reminders::CutUtf8(description_->toPlainText().toStdString(), kMaxTextBytes);
    pill.count = 0;
    pill.timerIds = {};
    for (int row = 0; row < times_->count() && pill.count < kMaxPillTimers; ++row)
        if (times_->item(row)->isSelected())
            pill.timerIds[pill.count++] = ItemTimer(times_->item(row));

    PillRecord record{};
    record.id = pill.id;
    record.name = const_cast<char*>(pill.name->c_str());
    record.description = const_cast<char*>(pill.description->c_str());
    record.count = pill.count;
    for (int k = 0; k < kMaxPillTimers; ++k)
        record.timerIds[k] = pill.timerIds[k];
    HRESULT hr = Module()->ChangePill(&record);
    if (SUCCEEDED(hr))
        edited_ = false;
    return hr;
}

HRESULT PillPage::OnApply(IMedicationReminder*)
{
    return StoreCurrent();
}

void PillPage::OnPrev()
{
    StoreCurrent();
    if (current_ > 0)
        ShowPill(current_ - 1);
}

void PillPage::OnNext()
{
    StoreCurrent();
    if (current_ + 1 < static_cast<int>(pills_.size()))
        ShowPill(current_ + 1);
}

void PillPage::OnAdd()
{
    StoreCurrent();
    try {
        pills_.push_back(PillEntry{});
    } catch (const std::bad_alloc&) {
        MessageBox(Window(), "Out of Memory", "", MB_OK | MB_ICONERROR);
        return;
    }
    PillRecord record{};
    if (Module() == nullptr || FAILED(Module()->AddPill(&record))) {
        pills_.pop_back();
        return;
    }
    pills_.back().id = record.id;
    edited_ = false;
    ShowPill(static_cast<int>(pills_.size()) - 1);
}

void PillPage::OnDelete()
{
    if (current_ < 0 || Module() == nullptr)
        return;
    Module()->RemovePill(pills_[current_].id);
    pills_.erase(pills_.begin() + current_);
    edited_ = false;
    ShowPill(pills_.empty() ? -1 : static_cast<int>(pills_.size()) - 1);
}

void PillPage::OnTimerAdded(ULONG id)
{
    TimerRecord timer{};
    if (!times_ || FAILED(timers_.Read(id, &timer)))
        return;
    filling_ = true;
    times_->addItem(NewTimerItem(reminders::TimerEntryText("[%d] - ", timer), id));
    filling_ = false;
}

void PillPage::OnTimerRemoved(ULONG id)
{
    if (!times_)
        return;
    filling_ = true;
    for (int row = times_->count() - 1; row >= 0; --row)
        if (ItemTimer(times_->item(row)) == id)
            delete times_->takeItem(row);
    filling_ = false;
}

void PillPage::OnTimerChanged(ULONG id)
{
    TimerRecord timer{};
    if (!times_ || FAILED(timers_.Read(id, &timer)))
        return;
    filling_ = true;
    bool selected = false;
    bool found = false;
    for (int row = times_->count() - 1; row >= 0; --row) {
        if (ItemTimer(times_->item(row)) != id)
            continue;
        found = true;
        selected = selected || times_->item(row)->isSelected();
        delete times_->takeItem(row);
    }
    if (found) {
        // The re-read entry keeps its selection: the pill still lists the timer.
        QListWidgetItem* item = NewTimerItem(reminders::TimerEntryText("[%d] - ", timer), id);
        times_->addItem(item);
        item->setSelected(selected);
    }
    filling_ = false;
}

}  // namespace zoraz::med
