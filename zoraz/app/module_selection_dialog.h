// ModuleSelectionDialog: the installed modules that are not loaded on the left, the loaded ones
// on the right; OK removes and adds modules through the kernel to match.
#pragma once

#include <set>
#include <string>

#include <QDialog>

#include "interfaces/kernel.h"

class QListWidget;
class QPushButton;

namespace zoraz::app {

class ModuleSelectionDialog final : public QDialog {
    Q_OBJECT
public:
    ModuleSelectionDialog(QWidget* parent, IZorazKernel* kernel);

    // Fills both lists from the kernel. True when the dialog can be shown.
    bool Load();

    QListWidget* availableList() const { return available_; }
    QListWidget* loadedList() const { return loaded_; }
    QPushButton* button(int id) const;

    void addSelected();
    void removeSelected();
    void addAll();
    void removeAll();

    // OK: unloads what moved left, loads what moved right, tells the user once when a module
    // failed to load, and closes.
    void accept() override;

private:
    IZorazKernel* kernel_;
    QListWidget* available_ = nullptr;
    QListWidget* loaded_ = nullptr;
    QPushButton* addAll_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* removeAll_ = nullptr;
    std::set<std::string> openedWith_;  // names loaded when the dialog opened
};

}  // namespace zoraz::app
