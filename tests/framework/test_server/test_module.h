// The interface and identifiers of the framework's test server: a module with a "level"
// setting and two pages that edit it.
#pragma once

#include "interfaces/module.h"

inline constexpr CLSID CLSID_FrameworkTestModule = {0x7E5A0001, 0x1111, 0x4222, {0x83, 0x33, 0, 0, 0, 0, 0, 0x01}};
inline constexpr CLSID CLSID_FrameworkTestPage1 = {0x7E5A0002, 0x1111, 0x4222, {0x83, 0x33, 0, 0, 0, 0, 0, 0x02}};
inline constexpr CLSID CLSID_FrameworkTestPage2 = {0x7E5A0003, 0x1111, 0x4222, {0x83, 0x33, 0, 0, 0, 0, 0, 0x03}};
inline constexpr IID IID_ITestModule = {0x7E5A0010, 0x1111, 0x4222, {0x83, 0x33, 0, 0, 0, 0, 0, 0x10}};

inline constexpr const char* kTestModuleName = "Framework Test";

struct ITestModule : IModule {
    ZORAZ_INTERFACE_IID(IID_ITestModule);
    virtual HRESULT SetLevel(LONG level) = 0;  // slot 7: E_INVALIDARG for a negative level
    virtual HRESULT GetLevel(LONG* level) = 0;  // slot 8

protected:
    ~ITestModule() = default;
};
