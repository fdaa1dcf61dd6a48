// TimerEnum: IEnumZorazTimers over a private snapshot of records, all or nothing; the server
// stays loaded while a snapshot is out.
#pragma once

#include "framework/com_object.h"
#include "framework/server.h"
#include "interfaces/timer.h"
#include "platform/com/enumerator.h"

namespace zoraz::timer {

struct TimerRecordTraits {
    using Interface = IEnumZorazTimers;
    using Item = TimerRecord;
    using Record = TimerRecord;
    using Hold = zoraz::server::LockGuard;
    // A refused Next leaves the caller's fetched count as it was.
    static constexpr zoraz::com::EnumRules kRules = {zoraz::com::EnumMove::AllOrNothing};
    static HRESULT CopyOut(const TimerRecord& item, TimerRecord* record)
    {
        *record = item;
        return S_OK;
    }
    static void Free(TimerRecord*) {}
};

using TimerEnum = zoraz::com::Enumerator<TimerRecordTraits, zoraz::ComObject>;

}  // namespace zoraz::timer
