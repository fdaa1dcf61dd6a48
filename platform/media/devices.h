// Device and compressor monikers: a name for a capture device or a compressor that can be
// stored as text ("display name"), parsed back, asked for its "FriendlyName" and bound to a
// filter. Four categories: video input, audio input, video compressor, audio compressor.
//
// Display names look like "@device:video:device.path=/dev/video0": the category, then one
// property that identifies the device again after a restart or a replug.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/media/media_types.h"

inline constexpr IID IID_IBindCtx = {0x82C1B4DB, 0xB3F6, 0x4296, {0xB7, 0xE9, 0xDF, 0xA6, 0xD3, 0xD6, 0x6B, 0x5A}};
inline constexpr IID IID_IPropertyBag = {0xA00F7E33, 0x5DFE, 0x41F2, {0xA9, 0x7E, 0xEB, 0x32, 0x4D, 0xF9, 0x9E, 0xB5}};
inline constexpr IID IID_IMoniker = {0x608DAFBA, 0x0386, 0x4C71, {0x98, 0x48, 0x39, 0x3C, 0x88, 0xFF, 0x15, 0x2D}};
inline constexpr IID IID_IEnumMoniker = {0x11B5F8C7, 0xA4E3, 0x4F52, {0xA6, 0x3E, 0xCF, 0x0F, 0xF1, 0xE5, 0x44, 0xBD}};
inline constexpr IID IID_ICreateDevEnum = {0x2CF115A2, 0xFF6A, 0x44F8, {0x97, 0x81, 0xA8, 0x0D, 0x54, 0x2A, 0xA1, 0x61}};

// A bind context: carries nothing here, kept so calls read as they do elsewhere.
struct IBindCtx : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IBindCtx);

protected:
    ~IBindCtx() = default;
};

// The properties of a moniker: "FriendlyName" (what a person reads), "DisplayName".
struct IPropertyBag : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IPropertyBag);
    // A task-allocated UTF-16 copy of the property; E_INVALIDARG for an unknown name.
    virtual HRESULT Read(LPCOLESTR name, LPOLESTR* value) = 0;

protected:
    ~IPropertyBag() = default;
};

struct IMoniker : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IMoniker);
    // Creates the filter (IBaseFilter) of the device or compressor. MK_E_NOOBJECT when the
    // device is no longer there, E_FAIL when it cannot be opened.
    virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID iid, void** out) = 0;
    // The property bag (IPropertyBag).
    virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID iid, void** out) = 0;
    // A task-allocated display name that MkParseDisplayName reads back.
    virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) = 0;
    // S_OK when both name the same device or compressor, else S_FALSE.
    virtual HRESULT IsEqual(IMoniker* other) = 0;

protected:
    ~IMoniker() = default;
};

struct IEnumMoniker : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumMoniker);
    virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMoniker** e) = 0;

protected:
    ~IEnumMoniker() = default;
};

// The system device enumerator (CLSID_SystemDeviceEnum).
struct ICreateDevEnum : IUnknown {
    ZORAZ_INTERFACE_IID(IID_ICreateDevEnum);
    // A snapshot of the category's monikers in a stable order. S_FALSE (and a null enumerator)
    // when the category is empty; E_INVALIDARG for an unknown category.
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** e, DWORD flags) = 0;

protected:
    ~ICreateDevEnum() = default;
};

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** context);
// Parses a display name; `eaten` receives the characters used. MK_E_SYNTAX for text that is
// not a display name of this layer. The device need not be present: binding tells.
HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR name, ULONG* eaten, IMoniker** moniker);

namespace zoraz::media {

// UTF-8 helpers over the calls above, for code that stores names as 8-bit text.
std::string FriendlyName(IMoniker* moniker);  // empty when unknown
std::string DisplayName(IMoniker* moniker);
HRESULT ParseDisplayName(std::string_view utf8, IMoniker** moniker);
// Every moniker of a category, in enumeration order.
std::vector<ComPtr<IMoniker>> ListCategory(REFCLSID category);

}  // namespace zoraz::media
