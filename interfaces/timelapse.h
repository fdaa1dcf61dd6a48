// IZorazTimeLapse: the time-lapse module's interval, switch, file naming and picture format.
#pragma once

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/unknown.h"

// Implemented by the time-lapse capture module; called by its property pages. The module also
// answers IModuleCommands with the verbs "Start" and "Stop". It raises no events.
//
// Pictures are named from a template in which "$1" stands for the series number and "$2" for
// the file extension ("img$1.bmp" by default).
struct IZorazTimeLapse : IModule {
    ZORAZ_INTERFACE_IID(IID_IZorazTimeLapse);

    // Slot 7. Seconds between pictures. A running series keeps its old interval until the next
    // Start. S_OK.
    virtual HRESULT SetInterval(LONG seconds) = 0;

    // Slot 8. E_POINTER for null.
    virtual HRESULT GetInterval(LONG* seconds) = 0;

    // Slot 9. Starts (or restarts) taking pictures. E_PENDING when the folder or the template is
    // empty; with an interval of 0, S_OK and nothing is taken.
    virtual HRESULT Start() = 0;

    // Slot 10. Stops taking pictures. S_OK.
    virtual HRESULT Stop() = 0;

    // Slots 11, 12. The folder pictures are written to. The setter refuses a path longer than
    // 259 characters with E_INVALIDARG; the getter fills `buffer` (kZorazPathSize bytes).
    virtual HRESULT SetFolder(const char* folder) = 0;
    virtual HRESULT GetFolder(char* buffer) = 0;

    // Slots 13, 14. The file name template; at most 259 characters (E_INVALIDARG beyond). The
    // getter fills `buffer` (kZorazPathSize bytes).
    virtual HRESULT SetTemplate(const char* fileTemplate) = 0;
    virtual HRESULT GetTemplate(char* buffer) = 0;

    // Slots 15, 16. The class id of the image encoder. The getter gives E_POINTER for null.
    virtual HRESULT SetEncoder(const CLSID* encoder) = 0;
    virtual HRESULT GetEncoder(CLSID* encoder) = 0;

    // Slots 17, 18. Whether "$2" is the encoder's extension (TRUE) or "bmp". IsUseCompressor:
    // S_OK when set, S_FALSE when not.
    virtual HRESULT SetUseCompressor(BOOL use) = 0;
    virtual HRESULT IsUseCompressor() = 0;

    // Slots 19, 20. Whether the date and time are drawn into each picture. IsTimeStamp: S_OK
    // when set, S_FALSE when not.
    virtual HRESULT SetTimeStamp(BOOL stamp) = 0;
    virtual HRESULT IsTimeStamp() = 0;

protected:
    ~IZorazTimeLapse() = default;
};
