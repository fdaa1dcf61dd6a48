// "Medicine 2": the pill list editor.
#include "SDK/med/pill_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "SDK/reminders/text.h"
#include "SDK/reminders/ui/timer_text.h"

namespace zoraz::med {
namespace {

// The byte cap on the name and the description, applied through CutUtf8 in StoreEntry.
constexpr size_t kMaxTextBytes = 1023;

QListWidgetItem* NewTimerItem(const QString& text, ULONG id)
{
    auto* item = new QListWidgetItem(text);
    // Rows are matched by the timer id stored under Qt::UserRole, not by their text; ItemTimer
    // reads it back, and toUInt gives 0 where there is none.
    item->setData(Qt::UserRole, static_cast<uint>(id));
    return item;
}

ULONG ItemTimer(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toUInt();
}

}  // namespace

PillPage::PillPage() : ReminderListPage({108, u"Medicine 2", u"Medication Reminder Settings", 161}) {}

void PillPage::BuildEditors(QWidget* page, QGridLayout* layout)
{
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
    // MultiSelection lets a click toggle a row without modifier keys, so several timers can be
    // picked; StoreEntry keeps at most kMaxPillTimers of them.
    times_->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(times_, 3, 1);

    QObject::connect(name_, &QLineEdit::textChanged, page, [this] { Edited(); });
    QObject::connect(description_, &QPlainTextEdit::textChanged, page, [this] { Edited(); });
    QObject::connect(times_, &QListWidget::itemSelectionChanged, page, [this] { Edited(); });
}

void PillPage::FillTimers()
{
    // Adds one row per timer, in the order ForEach gives them.
    timers_.ForEach([this](const TimerRecord& timer) {
        times_->addItem(NewTimerItem(reminders::TimerEntryText("[%d] ", timer), timer.id));
    });
}

void PillPage::ShowEntry(const PillEntry* pill)
{
    // With no pill, the editors are disabled and emptied. The selection is cleared first, so only
    // the shown pill's timers end up selected.
    bool any = pill != nullptr;
    name_->setEnabled(any);
    description_->setEnabled(any);
    times_->setEnabled(any);
    times_->clearSelection();
    if (any) {
        name_->setText(QString::fromStdString(pill->name.value_or("")));
        description_->setPlainText(QString::fromStdString(pill->description.value_or("")));
        for (int row = 0; row < times_->count(); ++row) {
            QListWidgetItem* item = times_->item(row);
            // A timer the pill lists twice selects its row only once.
            for (int k = 0; k < pill->count; ++k)
                if (pill->timerIds[k] == ItemTimer(item))
                    item->setSelected(true);
        }
    } else {
        name_->clear();
        description_->clear();
    }
}

HRESULT PillPage::StoreEntry(PillEntry* pill)
{
    pill->name = reminders::CutUtf8(name_->text().toStdString(), kMaxTextBytes);
    pill->description = reminders::CutUtf8(description_->toPlainText().toStdString(), kMaxTextBytes);
    // Rebuilt from the selection in row order, stopping at kMaxPillTimers: with 7 selected rows,
    // the first 5 are kept. Unused slots are left 0.
    pill->count = 0;
    pill->timerIds = {};
    for (int row = 0; row < times_->count() && pill->count < kMaxPillTimers; ++row)
        if (times_->item(row)->isSelected())
            pill->timerIds[pill->count++] = ItemTimer(times_->item(row));

    PillRecord record{};
    record.id = pill->id;
    // The record points into the pill's own strings, which were just assigned and so hold values.
    // The pill must outlive the ChangePill call.
    record.name = const_cast<char*>(pill->name->c_str());
    record.description = const_cast<char*>(pill->description->c_str());
    record.count = pill->count;
    for (int k = 0; k < kMaxPillTimers; ++k)
        record.timerIds[k] = pill->timerIds[k];
    return Module()->ChangePill(&record);
}

void PillPage::OnTimerAdded(ULONG id)
{
    TimerRecord timer{};
    // Nothing is done before the list exists or when the timer cannot be read; the new row goes at
    // the end.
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
    // Walks backwards so that taking a row does not shift the rows still to be visited. Every row
    // with this id is removed, and the item that takeItem hands back is deleted.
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
    // Each row for the id is dropped, and the row stays selected if any of them was. With no row
    // for the id, nothing is added.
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
        // The rebuilt row is appended, so it moves to the end of the list.
        times_->addItem(item);
        item->setSelected(selected);
    }
    filling_ = false;
}

}  // namespace zoraz::med
