// AboutDialog: the program's icon, version and notice, and the maker's web address, which opens
// in the browser when its field is clicked.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zoraz::app {

class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);

    QLineEdit* addressField() const { return address_; }
    QPushButton* okButton() const { return ok_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* address_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace zoraz::app
