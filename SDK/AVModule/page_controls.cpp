// Controls shared by the two settings pages.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "SDK/AVModule/av_pages.h"

namespace zoraz::video::controls {

// Each builder gives its control an object name and a "controlId" property, so it can be found by
// either; the parent widget owns it.
QCheckBox* Check(QWidget* parent, const char* name, int id, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setProperty("controlId", id);
    return box;
}

QLineEdit* Edit(QWidget* parent, const char* name, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setProperty("controlId", id);
    return edit;
}

QComboBox* List(QWidget* parent, const char* name, int id)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setProperty("controlId", id);
    return list;
}

// Entries are appended without clearing the list. The last entry whose name matches wins: with
// names A, B, B and current B, index 2 is selected, and with no match index 0 is selected.
void Fill(QComboBox* list, const std::vector<ComPtr<IMoniker>>& monikers, IMoniker* current)
{
    std::string wanted = zoraz::media::FriendlyName(current);
    int selected = 0;
    for (size_t i = 0; i < monikers.size(); ++i) {
        std::string name = zoraz::media::FriendlyName(monikers[i].Get());
        list->addItem(QString::fromStdString(name));
        if (!wanted.empty() && name == wanted)
            selected = static_cast<int>(i);
    }
    // An empty moniker list leaves no selection (-1), which Selected reports as null.
    list->setCurrentIndex(monikers.empty() ? -1 : selected);
}

IMoniker* Selected(QComboBox* list, const std::vector<ComPtr<IMoniker>>& monikers)
{
    int index = list->currentIndex();
    // An index of -1 or one past the vector gives null; the pointer carries no reference of its
    // own and lives only as long as `monikers`.
    return index >= 0 && index < static_cast<int>(monikers.size()) ? monikers[index].Get() : nullptr;
}

}  // namespace zoraz::video::controls
