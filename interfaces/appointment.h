// The appointments reminder: AppointmentRecord, IAppointmentReminder and its enumerator.
#pragma once

#include <cstddef>

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// One appointment as it crosses the interfaces. The description is a CoTaskMemAlloc string (or
// null); a record the module hands out carries a fresh copy that the receiver frees. This is the
// in-memory form with a native pointer; the module writes its data file field by field.
struct AppointmentRecord {
    ULONG timeTimer;    // id of the timer whose expiry is the appointment time; 0: none yet
    ULONG id;           // 0: a free slot, or (to AddAppointment) one still to be created
    ULONG advance;      // reminder lead time in seconds; 0: no advance reminder
    char* description;  // zero-terminated, or null
};
static_assert(offsetof(AppointmentRecord, advance) == 8);

struct IEnumZorazReminders;

// Implemented by the appointments reminder module; called by its property pages. The module
// speaks an appointment's description through the speech module when its timer (or its advance
// timer, a one-shot timer the module creates advance seconds earlier) expires.
struct IAppointmentReminder : IModule {
    ZORAZ_INTERFACE_IID(IID_IAppointmentReminder);

    // Slot 7. The number of appointments. E_POINTER for null.
    virtual HRESULT GetAppointmentCount(ULONG* count) = 0;

    // Slot 8. A snapshot of the appointments, in list order, descriptions copied.
    virtual HRESULT EnumAppointments(IEnumZorazReminders** e) = 0;

    // Slot 9. Adds an appointment from `*record` (description copied), creates its advance timer
    // when `advance` is not 0, and writes its new id back into the record. E_POINTER for null,
    // E_OUTOFMEMORY, or the timer module's failure.
    virtual HRESULT AddAppointment(AppointmentRecord* record) = 0;

    // Slot 10. Replaces the time timer, description and advance of the appointment
    // `record->id`, renewing its advance timer; the result of that step is the result. E_FAIL
    // when the id names no appointment.
    virtual HRESULT ChangeAppointment(const AppointmentRecord* record) = 0;

    // Slot 11. Deletes the appointment `id` and its advance timer; its time timer is left alone.
    // E_FAIL when the id names no appointment.
    virtual HRESULT RemoveAppointment(ULONG id) = 0;

    // Slot 12. Fills `*record` with the appointment `record->id`; the description is a new copy
    // the caller frees. E_POINTER for null, E_FAIL when the id names no appointment.
    virtual HRESULT GetAppointment(AppointmentRecord* record) = 0;

    // Slots 13, 14. Whether an appointment is deleted once its time has come. IsRemoveOld: S_OK
    // when on, S_FALSE when off.
    virtual HRESULT SetRemoveOld(BOOL on) = 0;
    virtual HRESULT IsRemoveOld() = 0;

    // Slots 15, 16. The appointment list's data file; the list is written there at Terminate.
    // The setter refuses a path longer than 259 characters with E_INVALIDARG; the getter fills
    // `buffer` (kZorazPathSize bytes).
    virtual HRESULT SetDataFile(const char* path) = 0;
    virtual HRESULT GetDataFile(char* buffer) = 0;

protected:
    ~IAppointmentReminder() = default;
};

// A snapshot of appointments. Implemented by the appointments module; called by its pages. Same
// slot order and all-or-nothing Next as IEnumZorazTimers.
struct IEnumZorazReminders : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumZorazReminders);

    // Slot 3. Back to the first record.
    virtual HRESULT Reset() = 0;

    // Slot 4. Skips `count` records; S_FALSE, position unchanged, when fewer remain.
    virtual HRESULT Skip(ULONG count) = 0;

    // Slot 5. Copies the next `count` records, all or nothing (S_FALSE when fewer remain;
    // E_POINTER for a null pointer). Each description is a fresh copy the caller frees.
    virtual HRESULT Next(ULONG count, AppointmentRecord* records, ULONG* fetched) = 0;

    // Slot 6. A new enumerator with its own deep copy, at the same position.
    virtual HRESULT Clone(IEnumZorazReminders** e) = 0;

protected:
    ~IEnumZorazReminders() = default;
};
