// IVideoWindow: the window of the graph's video renderer. It is a child widget of an owner
// window and paints the preview frames that reach the renderer, scaled to its own size.
#pragma once

#include "platform/media/media_types.h"

inline constexpr IID IID_IVideoWindow = {0x8833B010, 0x1DCD, 0x4A33, {0xBA, 0xC5, 0xB7, 0xBB, 0x24, 0xF9, 0x97, 0xC5}};

// Window style bits that survive on the video window.
inline constexpr LONG WS_MAXIMIZE = 0x01000000;
inline constexpr LONG WS_CHILD = 0x40000000;
inline constexpr LONG WS_VISIBLE = 0x10000000;

struct IVideoWindow : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IVideoWindow);
    // Makes the window a child of `owner` (null: no owner; the window is destroyed and frames
    // are only counted).
    virtual HRESULT put_Owner(HWND owner) = 0;
    virtual HRESULT get_Owner(HWND* owner) = 0;
    virtual HRESULT put_Visible(LONG visible) = 0;
    virtual HRESULT get_Visible(LONG* visible) = 0;
    // Position and size inside the owner's client area.
    virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
    // Mouse and keyboard input over the picture goes to `drain` (the owner) instead.
    virtual HRESULT put_MessageDrain(HWND drain) = 0;
    virtual HRESULT get_WindowStyle(LONG* style) = 0;
    virtual HRESULT put_WindowStyle(LONG style) = 0;

protected:
    ~IVideoWindow() = default;
};
