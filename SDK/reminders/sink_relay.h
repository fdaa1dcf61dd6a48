// EventSinkRelay: a small IZorazEventSink that hands each event to a function, for objects
// (property pages) that cannot answer the sink interface themselves.
#pragma once

#include <functional>

#include "framework/com_object.h"
#include "interfaces/kernel.h"

namespace zoraz::reminders {

class EventSinkRelay final : public ComObject<EventSinkRelay, IZorazEventSink> {
public:
    using Handler = std::function<void(LONG id, LONG param)>;
    explicit EventSinkRelay(Handler handler) : handler_(std::move(handler)) {}

    // Stops delivering: the kernel may still hold the relay for a moment after its owner is gone.
    void Clear() { handler_ = nullptr; }

    HRESULT OnEvent(LONG id, LONG param) override
    {
        if (handler_)
            handler_(id, param);
        return S_OK;
    }

private:
    ~EventSinkRelay() override = default;

    Handler handler_;
};

}  // namespace zoraz::reminders
