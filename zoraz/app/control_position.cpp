// Where the control window stands: it comes back where the user left it, in the user's own
// settings, as long as that place is still on one of the screens.
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>

#include <string>

#include "framework/registry_names.h"
#include "platform/registry/regkey.h"
#include "zoraz/app/control_window.h"

namespace zoraz::app {
namespace {

// The program's own key in the user's hive.
std::string ProgramKey() { return std::string(kSettingsPrefix) + "Zoraz"; }
constexpr const char* kLeftValue = "WindowLeft";
constexpr const char* kTopValue = "WindowTop";

bool OnAScreen(const QPoint& corner)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(corner))
            return true;
    }
    return false;
}

}  // namespace

void ControlWindow::restorePosition()
{
    bool existed = false;
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, ProgramKey(), &existed);
    if (!existed)
        return;
    const std::optional<DWORD> left = key.ReadDword(kLeftValue);
    const std::optional<DWORD> top = key.ReadDword(kTopValue);
    if (!left || !top)
        return;
    // Stored as 32-bit two's complement: screens left of or above the first have negative places.
    const QPoint corner(static_cast<int32_t>(*left), static_cast<int32_t>(*top));
    if (OnAScreen(corner))
        move(corner);  // the frame's corner, title bar included
}

void ControlWindow::savePosition()
{
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, ProgramKey());
    if (!key.IsOpen())
        return;
    const QPoint corner = frameGeometry().topLeft();
    key.WriteDword(kLeftValue, static_cast<DWORD>(corner.x()));
    key.WriteDword(kTopValue, static_cast<DWORD>(corner.y()));
}

void ControlWindow::showEvent(QShowEvent* event)
{
    if (!positioned_) {
        positioned_ = true;
        restorePosition();
    }
    QDialog::showEvent(event);
}

void ControlWindow::hideEvent(QHideEvent* event)
{
    if (positioned_ && !event->spontaneous())
        savePosition();
    QDialog::hideEvent(event);
}

}  // namespace zoraz::app
