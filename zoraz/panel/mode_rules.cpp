// The tables of how each robot mode shows.
#include "zoraz/panel/mode_rules.h"

#include "interfaces/device.h"

namespace zoraz::panel {
namespace {

// Standby, Monitor and the alternate Monitor value all check the Monitor button. Standby shows the
// power button pressed as "Zoraz On", and both Monitor values show it released as "Zoraz Off".
// Other modes leave it alone.
constexpr ModeShown kShown[] = {
    {ZORAZ_MODE_STANDBY, ControlId::Monitor, PowerFace::SwitchedOff},
    {ZORAZ_MODE_REMOTE, ControlId::Remote, PowerFace::Unchanged},
    {ZORAZ_MODE_MONITOR, ControlId::Monitor, PowerFace::SwitchedOn},
    {ZORAZ_MODE_AUTO, ControlId::Auto, PowerFace::Unchanged},
    {ZORAZ_MODE_GREET, ControlId::Greet, PowerFace::Unchanged},
    {ZORAZ_MODE_SENTRY, ControlId::Sentry, PowerFace::Unchanged},
    {ZORAZ_MODE_MONITOR_ALT, ControlId::Monitor, PowerFace::SwitchedOn},
};

constexpr ControlId kPowerButton[] = {ControlId::Power};
constexpr std::span<const ControlId> kNoButton;

// Every mode in kShown has a row here, so each shown mode either enables the power button (standby
// and both Monitor values) or disables it.
constexpr EnablingRow kPowerRows[] = {
    {ZORAZ_MODE_STANDBY, kPowerButton}, {ZORAZ_MODE_REMOTE, kNoButton}, {ZORAZ_MODE_MONITOR, kPowerButton},
    {ZORAZ_MODE_AUTO, kNoButton},       {ZORAZ_MODE_GREET, kNoButton},  {ZORAZ_MODE_SENTRY, kNoButton},
    {ZORAZ_MODE_MONITOR_ALT, kPowerButton},
};

constexpr ModeEnabling kReleaseEnabling[] = {{kPowerButton, kPowerRows}};

}  // namespace

const ModeShown* ShownFor(LONG mode)
{
    // The first matching row wins; ZORAZ_MODE_NONE and unlisted values give null.
    for (const ModeShown& shown : kShown) {
        if (shown.mode == mode)
            return &shown;
    }
    return nullptr;
}

const EnablingRow* ModeEnabling::RowFor(LONG mode) const
{
    for (const EnablingRow& row : rows) {
        if (row.mode == mode)
            return &row;
    }
    return nullptr;
}

std::span<const ModeEnabling> ReleaseEnabling() { return kReleaseEnabling; }

}  // namespace zoraz::panel
