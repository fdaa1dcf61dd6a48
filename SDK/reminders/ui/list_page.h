// ReminderListPage: the list page of a reminder, written once: the page's copy of the module's
// list, the browsing row ("Prev"/"Previous", the id, "Next", "Add"/"New", "Delete"), storing the
// current entry before moving on and on Apply, adding and deleting, and the timer module's
// events while the page is shown. The page class keeps its own editing controls.
//
// Traits (the module's reminder traits, plus):
//   static constexpr auto kCount, kEnumerate, kAdd, kRemove;  // the interface's methods
//   static constexpr const char* kPrevious, kPreviousName;    // caption and object name
//   static constexpr const char* kIdLabel, kIdName;           // the id's label, its edit's name
//   static constexpr const char* kAddCaption, kAddName;
//   static constexpr bool kEveryCommandMakesDirty;  // browsing marks the page dirty as well
//
// The page (the Derived class) gives:
//   void BuildEditors(QWidget* page, QGridLayout* layout);  // below the browsing row (row 0)
//   void FillTimers();                        // the timer module's timers into its list
//   void ShowEntry(const Entry* entry);       // fills its controls; null: none, disabled
//   HRESULT StoreEntry(Entry* entry);         // controls to the entry, then the module's change
//   void OnTimerAdded(ULONG), OnTimerRemoved(ULONG), OnTimerChanged(ULONG);
#pragma once

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <new>
#include <vector>

#include "SDK/reminders/ui/page_timers.h"
#include "framework/ui/message_box.h"
#include "framework/ui/property_page.h"

namespace zoraz::reminders {

template <class Derived, class Traits>
class ReminderListPage : public PropertyPage<Derived, typename Traits::Interface> {
    using Base = PropertyPage<Derived, typename Traits::Interface>;

public:
    using Interface = typename Traits::Interface;
    using Entry = typename Traits::Entry;
    using Record = typename Traits::Record;

    // Besides the module, the page needs the kernel (timer events) and the timer module (the
    // list of times): E_NOINTERFACE when the objects lack either.
    HRESULT SetObjects(ULONG count, IUnknown** objects) override
    {
        timers_.Reset();
        HRESULT hr = Base::SetObjects(count, objects);
        if (FAILED(hr) || count == 0)
            return hr;
        return timers_.Find(count, objects);
    }

protected:
    using Base::Base;
    ~ReminderListPage() = default;

    // Marks the current entry changed (and the page dirty), unless the page is filling its
    // controls itself.
    void Edited()
    {
        if (filling_)
            return;
        if (Traits::kEveryCommandMakesDirty) {
            this->SetDirty();
            if (current_ >= 0)
                edited_ = true;
            return;
        }
        if (current_ < 0)
            return;
        edited_ = true;
        this->SetDirty();
    }

    PageTimers timers_;
    std::vector<Entry> entries_;  // the page's copy, in list order
    int current_ = -1;            // index into entries_, -1: none
    bool filling_ = false;        // controls are being filled, not edited

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    void OnInitDialog(QWidget* page) final
    {
        CopyEntries();
        timers_.Watch({[this](ULONG id) { Self().OnTimerAdded(id); },
                       [this](ULONG id) { Self().OnTimerRemoved(id); },
                       [this](ULONG id) { Self().OnTimerChanged(id); }});
        auto* layout = new QGridLayout(page);
        layout->addLayout(BuildNavigation(page), 0, 0, 1, 2);
        Self().BuildEditors(page, layout);
        Self().FillTimers();
        edited_ = false;
        Show(entries_.empty() ? -1 : 0);
    }

    HRESULT OnApply(Interface*) final { return StoreCurrent(); }

    void OnDestroy() final
    {
        timers_.StopWatching();
        entries_.clear();
        current_ = -1;
        edited_ = false;
    }

    void CopyEntries()
    {
        entries_.clear();
        Interface* module = this->Module();
        ULONG count = 0;
        ComPtr<typename Traits::EnumInterface> e;
        if (module == nullptr || FAILED((module->*Traits::kCount)(&count)) ||
            FAILED((module->*Traits::kEnumerate)(e.Put())))
            return;
        entries_.reserve(count);
        Record record{};
        ULONG fetched = 0;
        while (e->Next(1, &record, &fetched) == S_OK) {
            entries_.push_back(Traits::FromRecord(record));
            Traits::RecordTraits::FreeRecord(&record);
        }
    }

    QHBoxLayout* BuildNavigation(QWidget* page)
    {
        auto* nav = new QHBoxLayout;
        previous_ = NewButton(page, Traits::kPrevious, Traits::kPreviousName);
        id_ = new QLineEdit(page);
        id_->setObjectName(QString::fromLatin1(Traits::kIdName));
        id_->setReadOnly(true);
        id_->setMaximumWidth(80);
        next_ = NewButton(page, "Next", "next");
        add_ = NewButton(page, Traits::kAddCaption, Traits::kAddName);
        delete_ = NewButton(page, "Delete", "delete");
        nav->addWidget(previous_);
        nav->addWidget(new QLabel(QString::fromLatin1(Traits::kIdLabel), page));
        nav->addWidget(id_);
        nav->addWidget(next_);
        nav->addStretch();
        nav->addWidget(add_);
        nav->addWidget(delete_);
        QObject::connect(previous_, &QPushButton::clicked, page, [this] { OnPrevious(); });
        QObject::connect(next_, &QPushButton::clicked, page, [this] { OnNext(); });
        QObject::connect(add_, &QPushButton::clicked, page, [this] { OnAdd(); });
        QObject::connect(delete_, &QPushButton::clicked, page, [this] { OnDelete(); });
        return nav;
    }

    static QPushButton* NewButton(QWidget* page, const char* caption, const char* name)
    {
        auto* button = new QPushButton(QString::fromLatin1(caption), page);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    }

    void Show(int index)
    {
        filling_ = true;
        current_ = index;
        bool any = index >= 0;
        previous_->setEnabled(any && index > 0);
        next_->setEnabled(any && index + 1 < static_cast<int>(entries_.size()));
        delete_->setEnabled(any);
        id_->setEnabled(any);
        if (any)
            id_->setText(QString::number(entries_[index].id));
        else
            id_->clear();
        Self().ShowEntry(any ? &entries_[index] : nullptr);
        filling_ = false;
    }

    // Stores the current entry when it has been edited.
    HRESULT StoreCurrent()
    {
        if (current_ < 0 || !edited_ || this->Module() == nullptr)
            return S_OK;
        HRESULT hr = Self().StoreEntry(&entries_[current_]);
        if (SUCCEEDED(hr))
            edited_ = false;
        return hr;
    }

    // A browsing command: marks the page dirty where every command does, stores the current one.
    void Command()
    {
        if (Traits::kEveryCommandMakesDirty)
            this->SetDirty();
    }

    void OnPrevious()
    {
        Command();
        StoreCurrent();
        if (current_ > 0)
            Show(current_ - 1);
    }

    void OnNext()
    {
        Command();
        StoreCurrent();
        if (current_ + 1 < static_cast<int>(entries_.size()))
            Show(current_ + 1);
    }

    void OnAdd()
    {
        Command();
        StoreCurrent();
        try {
            entries_.push_back(Entry{});
        } catch (const std::bad_alloc&) {
            MessageBox(this->Window(), "Out of Memory", "", MB_OK | MB_ICONERROR);
            return;
        }
        Record record{};
        Interface* module = this->Module();
        if (module == nullptr || FAILED((module->*Traits::kAdd)(&record))) {
            entries_.pop_back();
            return;
        }
        entries_.back().id = record.id;
        edited_ = false;
        Show(static_cast<int>(entries_.size()) - 1);
    }

    void OnDelete()
    {
        Command();
        Interface* module = this->Module();
        if (current_ < 0 || module == nullptr)
            return;
        (module->*Traits::kRemove)(entries_[current_].id);
        entries_.erase(entries_.begin() + current_);
        edited_ = false;
        Show(entries_.empty() ? -1 : static_cast<int>(entries_.size()) - 1);
    }

    bool edited_ = false;  // the current entry has changes not yet stored

    QPointer<QPushButton> previous_;  // 1001
    QPointer<QLineEdit> id_;          // 1002
    QPointer<QPushButton> next_;      // 1000
    QPointer<QPushButton> add_;       // 1003
    QPointer<QPushButton> delete_;    // 1004
};

}  // namespace zoraz::reminders
