// The module selection dialog.
#include "zoraz/app/module_selection_dialog.h"

#include <cstring>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ui/dialog_flags.h"
#include "framework/ui/message_box.h"
#include "platform/com/comptr.h"
#include "zoraz/app/app_info.h"

namespace zoraz::app {
namespace {

// Each list item carries its module's class id under this role, stored as the CLSID's raw bytes.
constexpr int kClassIdRole = Qt::UserRole;

QByteArray ClassIdBytes(const CLSID& clsid)
{
    return QByteArray(reinterpret_cast<const char*>(&clsid), sizeof(CLSID));
}

CLSID ClassIdOf(const QListWidgetItem* item)
{
    CLSID clsid{};
    // Data that is missing, or not exactly sizeof(CLSID) bytes long, leaves the value-initialised
    // id.
    const QByteArray bytes = item->data(kClassIdRole).toByteArray();
    if (bytes.size() == sizeof(CLSID))
        std::memcpy(&clsid, bytes.constData(), sizeof(CLSID));
    return clsid;
}

void AddItem(QListWidget* list, const char* name, const CLSID& clsid)
{
    auto* item = new QListWidgetItem(QString::fromUtf8(name), list);
    item->setData(kClassIdRole, ClassIdBytes(clsid));
}

void MoveSelected(QListWidget* from, QListWidget* to)
{
    // The current item may not be selected, so it moves only when it is. takeItem detaches it, and
    // addItem appends it to the end of the other list.
    QListWidgetItem* item = from->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    to->addItem(from->takeItem(from->row(item)));
}

void MoveAll(QListWidget* from, QListWidget* to)
{
    // Always taking row 0 moves every item and keeps their order.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
}

}  // namespace

ModuleSelectionDialog::ModuleSelectionDialog(QWidget* parent, IZorazKernel* kernel)
    : QDialog(parent, kDialogWindowFlags), kernel_(kernel)
{
    setWindowTitle("Select Modules");
    available_ = new QListWidget(this);
    available_->setObjectName("control1111");
    loaded_ = new QListWidget(this);
    loaded_->setObjectName("control1112");
    for (QListWidget* list : {available_, loaded_}) {
        // One item at a time, matching the single-item moves of Add and Remove.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(200, 180);
    }
    addAll_ = new QPushButton("Add All >>", this);
    add_ = new QPushButton("Add >", this);
    remove_ = new QPushButton("< Remove", this);
    removeAll_ = new QPushButton("<< Remove All", this);
    // With autoDefault off, a move button does not become the dialog's default button when it gets
    // focus.
    for (QPushButton* b : {addAll_, add_, remove_, removeAll_})
        b->setAutoDefault(false);
    connect(addAll_, &QPushButton::clicked, this, &ModuleSelectionDialog::addAll);
    connect(add_, &QPushButton::clicked, this, &ModuleSelectionDialog::addSelected);
    connect(remove_, &QPushButton::clicked, this, &ModuleSelectionDialog::removeSelected);
    connect(removeAll_, &QPushButton::clicked, this, &ModuleSelectionDialog::removeAll);
    // Double-clicking moves an item like Add or Remove. The move uses the current item, which the
    // click has just made current.
    connect(available_, &QListWidget::itemDoubleClicked, this, &ModuleSelectionDialog::addSelected);
    connect(loaded_, &QListWidget::itemDoubleClicked, this, &ModuleSelectionDialog::removeSelected);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModuleSelectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ModuleSelectionDialog::reject);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {addAll_, add_, remove_, removeAll_})
        middle->addWidget(b);
    middle->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Installed modules:", this), 0, 0);
    grid->addWidget(new QLabel("Loaded modules:", this), 0, 2);
    grid->addWidget(available_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(loaded_, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

QPushButton* ModuleSelectionDialog::button(int id) const
{
    // Ids 1113 to 1116 give the four move buttons; any other id gives null.
    switch (id) {
    case 1113: return addAll_;
    case 1114: return add_;
    case 1115: return remove_;
    case 1116: return removeAll_;
    default: return nullptr;
    }
}

bool ModuleSelectionDialog::Load()
{
    // Without a kernel there is nothing to list, so the dialog is not to be shown.
    if (kernel_ == nullptr)
        return false;
    ComPtr<IEnumModules> loadedModules;
    // Loaded modules are read first, so their names are in openedWith_ before the installed list
    // is filtered against them.
    if (SUCCEEDED(kernel_->EnumModules(loadedModules.Put())) && loadedModules) {
        ModuleRecord record{};
        ULONG fetched = 0;
        while (loadedModules->Next(1, &record, &fetched) == S_OK && fetched == 1) {
            // The record's module reference is adopted, so this ComPtr releases it at the end of
            // each pass.
            ComPtr<IModule> module = ComPtr<IModule>::Adopt(record.module);
            // The last byte of the fixed name array is forced to zero, so a name that fills the
            // array still ends.
            record.name[sizeof(record.name) - 1] = '\0';
            CLSID clsid{};
            // With no module in the record, the item keeps the value-initialised class id.
            if (module)
                module->GetClassID(&clsid);
            AddItem(loaded_, record.name, clsid);
            openedWith_.insert(record.name);
        }
    }
    ComPtr<IEnumModules> installed;
    if (SUCCEEDED(kernel_->EnumInstalledModules(installed.Put())) && installed) {
        ModuleRecord record{};
        ULONG fetched = 0;
        while (installed->Next(1, &record, &fetched) == S_OK && fetched == 1) {
            record.name[sizeof(record.name) - 1] = '\0';
            // Installed modules are matched to loaded ones by name. An installed module whose name
            // is already loaded is not offered again.
            if (openedWith_.count(record.name) == 0)
                AddItem(available_, record.name, record.clsid);
        }
    }
    // True even when either listing fails; the lists are then just shorter, or empty.
    return true;
}

void ModuleSelectionDialog::addSelected() { MoveSelected(available_, loaded_); }
void ModuleSelectionDialog::removeSelected() { MoveSelected(loaded_, available_); }
void ModuleSelectionDialog::addAll() { MoveAll(available_, loaded_); }
void ModuleSelectionDialog::removeAll() { MoveAll(loaded_, available_); }

void ModuleSelectionDialog::accept()
{
    // Removals run before additions. Only modules that were loaded at opening and now sit on the
    // left are removed.
    for (int i = 0; i < available_->count(); ++i) {
        const QListWidgetItem* item = available_->item(i);
        if (openedWith_.count(item->text().toStdString()) != 0)
            kernel_->RemoveModule(ClassIdOf(item));
    }
    bool failed = false;
    for (int i = 0; i < loaded_->count(); ++i) {
        const QListWidgetItem* item = loaded_->item(i);
        // Only modules not loaded at opening are added, in list order. A module moved right and
        // then back left leaves nothing to do. A negative result counts as a failed load.
        if (openedWith_.count(item->text().toStdString()) == 0 && kernel_->AddModule(ClassIdOf(item)) < 0)
            failed = true;
    }
    // However many additions fail, the user sees one message.
    if (failed) {
        zoraz::MessageBox(this,
                          "One of the add-on modules failed to load. Make sure it and all modules it depends on "
                          "are properly installed",
                          kProgramName, zoraz::MB_OK | zoraz::MB_ICONWARNING);
    }
    // The dialog closes as accepted even when an addition failed.
    QDialog::accept();
}

}  // namespace zoraz::app
