// Property pages: the settings pages a module offers and the frame that shows them.
#pragma once

#include "platform/com/connection.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_ISpecifyPropertyPages = ZORAZ_OLE_IID(0xB196B28B);
inline constexpr IID IID_IPropertyPageSite = ZORAZ_OLE_IID(0xB196B28C);
inline constexpr IID IID_IPropertyPage = ZORAZ_OLE_IID(0xB196B28D);

// A counted array of class ids, allocated with CoTaskMemAlloc by the giver.
struct CAUUID {
    ULONG cElems;
    GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
    ZORAZ_INTERFACE_IID(IID_ISpecifyPropertyPages);
    // The class ids of the object's own pages.
    virtual HRESULT GetPages(CAUUID* pages) = 0;  // slot 3

protected:
    ~ISpecifyPropertyPages() = default;
};

// What a page tells its frame about itself; strings are CoTaskMem copies the frame frees.
struct PROPPAGEINFO {
    // The structure's size as a 32-bit build lays it out: every page reports 28 here, whatever
    // this build's own size is, so that the value a page reports never depends on the build.
    ULONG cb;
    LPOLESTR pszTitle;
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

// Page status flags for IPropertyPageSite::OnStatusChange.
enum : DWORD {
    PROPPAGESTATUS_DIRTY = 0x01,
    PROPPAGESTATUS_VALIDATE = 0x02,
    PROPPAGESTATUS_CLEAN = 0x04,
};

using LCID = DWORD;

struct IPropertyPageSite : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IPropertyPageSite);
    virtual HRESULT OnStatusChange(DWORD flags) = 0;          // slot 3
    virtual HRESULT GetLocaleID(LCID* locale) = 0;             // slot 4
    virtual HRESULT GetPageContainer(IUnknown** out) = 0;      // slot 5
    virtual HRESULT TranslateAccelerator(MSG* msg) = 0;        // slot 6

protected:
    ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IPropertyPage);
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;                   // slot 3
    virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;    // slot 4
    virtual HRESULT Deactivate() = 0;                                           // slot 5
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;                        // slot 6
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;            // slot 7
    virtual HRESULT Show(UINT command) = 0;                                     // slot 8
    virtual HRESULT Move(const RECT* rect) = 0;                                 // slot 9
    virtual HRESULT IsPageDirty() = 0;                                          // slot 10
    virtual HRESULT Apply() = 0;                                                // slot 11
    virtual HRESULT Help(LPCOLESTR helpDir) = 0;                                // slot 12
    virtual HRESULT TranslateAccelerator(MSG* msg) = 0;                         // slot 13

protected:
    ~IPropertyPage() = default;
};
