// TimerEnum: IEnumZorazTimers over a private snapshot of records.
#pragma once

#include <vector>

#include "framework/com_object.h"
#include "interfaces/timer.h"

namespace ticklet {

class TimerEnum final : public zoraz::ComObject<TimerEnum, IEnumZorazTimers> {
public:
    TimerEnum(std::vector<TimerRecord> records, size_t position);
    ~TimerEnum();

    HRESULT Reset() override;
    HRESULT Skip(ULONG count) override;
    HRESULT Next(ULONG count, TimerRecord* records, ULONG* fetched) override;
    HRESULT Clone(IEnumZorazTimers** e) override;

private:
    bool Fits(ULONG count) const { return count <= records_.size() - position_; }

    std::vector<TimerRecord> records_;
    size_t position_;
};

}  // namespace ticklet
