// The main program tests' own module servers: a module with menu verbs, a module that fails to
// load, and a page-less stand-in for the video module. Each answers ITestProbe, through which a
// test reads what happened to it.
#pragma once

#include <string>

#include "framework/class_table.h"
#include "framework/com_object.h"
#include "framework/module_helpers.h"
#include "interfaces/kernel.h"
#include "platform/com/taskmem.h"

namespace programtest {

#define PROGRAM_TEST_GUID(n) {0x5A0A0000 + (n), 0x3C1E, 0x4F7B, {0x8D, 0x21, 0, 0, 0, 0, 0, (n)}}

inline constexpr CLSID CLSID_TestCommands = PROGRAM_TEST_GUID(0x01);
inline constexpr CLSID CLSID_TestFailing = PROGRAM_TEST_GUID(0x02);
inline constexpr IID IID_ITestProbe = PROGRAM_TEST_GUID(0x60);

inline constexpr const char* kCommandsModuleName = "Test Commands";
inline constexpr const char* kFailingModuleName = "Test Failing";
inline constexpr const char* kVerbs[] = {"Wave Hello", "Count Sheep"};

// What a test module did, one line per call: "Initialize", "Invoke Wave Hello", ...
struct ITestProbe : IUnknown {
    ZORAZ_INTERFACE_IID(IID_ITestProbe);
    // Slot 3: the lines so far, joined by '\n', as a CoTaskMem string.
    virtual HRESULT GetLog(char** text) = 0;

protected:
    ~ITestProbe() = default;
};

// The log every test module keeps.
class ProbeLog {
public:
    void Add(const std::string& line) { text_ += line + "\n"; }
    HRESULT Copy(char** out) const
    {
        if (out == nullptr)
            return E_POINTER;
        *out = CoTaskStrDup(text_);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::string text_;
};

}  // namespace programtest
