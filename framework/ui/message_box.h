// MessageBox: the one way the system asks or tells the user something in a standard box.
// A seam: tests install a responder that answers instead of a person.
#pragma once

#include <functional>
#include <string>

#include "platform/com/types.h"

namespace zoraz {

enum : UINT {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNO = 0x0004,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONWARNING = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_SYSTEMMODAL = 0x1000,
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
};

using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

// Shows a modal box (OK, OK/Cancel or Yes/No by `flags`) and returns the button pressed.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

// Replaces the real box with `responder`; an empty responder restores it.
void SetMessageBoxResponder(MessageBoxResponder responder);

}  // namespace zoraz
