// Names of the result codes, for messages and diagnostics.
#include "platform/com/hresult.h"

namespace {
// Pairs one result code with the name HResultName reports for it.
struct Named {
    HRESULT code;
    const char* name;
};

// SELFREG_E_CLASS shares its value with CONNECT_E_ADVISELIMIT; the name the system uses wins.
constexpr Named kNames[] = {
    {S_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_UNEXPECTED, "E_UNEXPECTED"},
    {E_NOTIMPL, "E_NOTIMPL"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {E_INVALIDARG, "E_INVALIDARG"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {E_POINTER, "E_POINTER"},
    {E_FAIL, "E_FAIL"},
    {E_PENDING, "E_PENDING"},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
    {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION"},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
    {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT"},
    {OLE_E_NOCONNECTION, "OLE_E_NOCONNECTION"},
    {VFW_E_NOT_CONNECTED, "VFW_E_NOT_CONNECTED"},
    {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
    {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
    {CO_E_NOTINITIALIZED, "CO_E_NOTINITIALIZED"},
};
}  // namespace

// Scans in table order and returns the first match; CONNECT_E_ADVISELIMIT has no entry, so its
// value reports as SELFREG_E_CLASS.
const char* HResultName(HRESULT hr)
{
    for (const Named& n : kNames)
        if (n.code == hr)
            return n.name;
    // Returned for any code not in the table, including every success code besides S_OK and
    // S_FALSE.
    return nullptr;
}
