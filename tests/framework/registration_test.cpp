// Self-registration: the exact registry layout written for a three-class server, the module
// list entry, and unregistration for each kind of server.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/registry_names.h"
#include "platform/com/hresult.h"
#include "platform/registry/regkey.h"
#include "tests/framework/test_server/test_module.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::test::BinPath;
using zoraz::test::RegisterServer;
using zoraz::test::UnregisterServer;

// Every key and value below `path` as "key" or "key|name=text" lines.
void Dump(HKEY root, const std::string& path, std::set<std::string>* out)
{
    // Dump returns here without adding anything when the key cannot be opened, so an absent
    // subtree contributes no lines, and a removed ProgID simply drops out of the snapshot.
    RegKey key = RegKey::Open(root, path);
    if (!key.IsOpen())
        return;
    out->insert(path);
    // A value name or data longer than these buffers makes the enumeration call fail, and any
    // failure ends that loop.
    char name[256];
    BYTE data[1024];
    for (DWORD i = 0;; ++i) {
        // The sizes are reset on each pass because the call writes back the lengths it used for
        // the previous entry.
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValue(key.Get(), i, name, &nameSize, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        // The data is read as a NUL-terminated string, with an empty name for the default value;
        // for example "CLSID\\{...}\\InProcServer32|ThreadingModel=Apartment" or
        // "Zoraz.FrameworkTest|=QBX Zoraz Framework Test".
        out->insert(path + "|" + name + "=" + reinterpret_cast<const char*>(data));
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyEx(key.Get(), i, name, &nameSize) != ERROR_SUCCESS)
            break;
        // Subkeys are walked depth first. Each subkey's own path line was already inserted by the
        // recursive call, so keys with no values, like Programmable, still appear.
        Dump(root, path + "\\" + name, out);
    }
}

// Snapshots the six ProgID roots and the whole CLSID tree. Since Dump records "CLSID" itself, a
// CLSID key that holds no classes still yields {"CLSID"}. Any other class under CLSID would break
// the exact comparisons.
std::set<std::string> ClassesLayout()
{
    std::set<std::string> all;
    for (const char* top : {"Zoraz.FrameworkTest.1", "Zoraz.FrameworkTest", "Zoraz.FTPropPage1.1",
                            "Zoraz.FTPropPage1", "Zoraz.FTPropPage2.1", "Zoraz.FTPropPage2", "CLSID"})
        Dump(HKEY_CLASSES_ROOT, top, &all);
    return all;
}

// Builds the 20 lines one registered class should produce. The versioned ProgID gets a description
// and a CLSID subkey. The independent ProgID gets the same plus CurVer naming the versioned one.
// The CLSID key gets ProgID, InProcServer32 with the path and Apartment threading, an empty
// Programmable key and VersionIndependentProgID.
std::set<std::string> ExpectedClassLayout(const std::string& clsid, const std::string& progId,
                                          const std::string& independent, const std::string& description,
                                          const std::string& path)
{
    const std::string key = "CLSID\\" + clsid;
    return {progId,
            progId + "|=" + description,
            progId + "\\CLSID",
            progId + "\\CLSID|=" + clsid,
            independent,
            independent + "|=" + description,
            independent + "\\CLSID",
            independent + "\\CLSID|=" + clsid,
            independent + "\\CurVer",
            independent + "\\CurVer|=" + progId,
            key,
            key + "|=" + description,
            key + "\\ProgID",
            key + "\\ProgID|=" + progId,
            key + "\\InProcServer32",
            key + "\\InProcServer32|=" + path,
            key + "\\InProcServer32|ThreadingModel=Apartment",
            key + "\\Programmable",
            key + "\\VersionIndependentProgID",
            key + "\\VersionIndependentProgID|=" + independent};
}

// Reads the value named after the module under the module list key; the tests treat an empty
// optional as "not listed".
std::optional<std::string> ListedModule()
{
    return RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).ReadString(kTestModuleName);
}

// Each test gets its own TestEnvironment member, built before the test body and destroyed after
// it.
class Registration : public ::testing::Test {
protected:
    zoraz::test::TestEnvironment env_;
};

TEST_F(Registration, WritesExactlyTheLayoutOfEveryClassAndOneModuleListValue)
{
    const std::string server = "FrameworkTestServer.so";
    ASSERT_EQ(RegisterServer(server), S_OK);

    // "CLSID" is listed separately because ExpectedClassLayout only adds keys below it.
    std::set<std::string> expected = {"CLSID"};
    auto add = [&](const std::set<std::string>& more) { expected.insert(more.begin(), more.end()); };
    // All three classes live in the one library, so every InProcServer32 default value is this
    // same path.
    const std::string path = BinPath(server);
    add(ExpectedClassLayout(GuidToString(CLSID_FrameworkTestModule), "Zoraz.FrameworkTest.1",
                            "Zoraz.FrameworkTest", "QBX Zoraz Framework Test", path));
    add(ExpectedClassLayout(GuidToString(CLSID_FrameworkTestPage1), "Zoraz.FTPropPage1.1", "Zoraz.FTPropPage1",
                            "QBX Zoraz Framework Test Page 1", path));
    add(ExpectedClassLayout(GuidToString(CLSID_FrameworkTestPage2), "Zoraz.FTPropPage2.1", "Zoraz.FTPropPage2",
                            "QBX Zoraz Framework Test Page 2", path));
    // Set equality means one extra or missing key or value anywhere in the snapshot fails the
    // test.
    EXPECT_EQ(ClassesLayout(), expected);
    // Only the module class is listed, by name, with its CLSID string as data; the two page
    // classes add no list value.
    EXPECT_EQ(ListedModule(), GuidToString(CLSID_FrameworkTestModule));

    RegKey list = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(list.Get(), nullptr, &values), ERROR_SUCCESS);
    // Exactly one value must exist in the list key, so registration writes nothing else there.
    EXPECT_EQ(values, 1u);
}

TEST_F(Registration, NeedsTheModuleListKeyThatInstallationCreates)
{
    RegKey vendor = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kVendorKey);
    // With the "Zoraz Modules" subtree of the vendor key deleted, both calls must fail with E_FAIL
    // rather than recreate it.
    ASSERT_EQ(RegDeleteTree(vendor.Get(), "Zoraz Modules"), ERROR_SUCCESS);
    EXPECT_EQ(RegisterServer("FrameworkTestServer.so"), E_FAIL);
    EXPECT_EQ(UnregisterServer("FrameworkTestServer.so"), E_FAIL);
}

TEST_F(Registration, UnregisteringAModuleRemovesItsClassesListValueAndSettings)
{
    ASSERT_EQ(RegisterServer("FrameworkTestServer.so"), S_OK);
    // The settings key name matches kTestModuleName; the sibling "Other" key checks that only this
    // module's settings are deleted.
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Framework Test").WriteDword("Level", 3));
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Other").WriteDword("Keep", 1));

    ASSERT_EQ(UnregisterServer("FrameworkTestServer.so"), S_OK);
    // Only the bare CLSID key remains: all three classes' ProgIDs and CLSID entries are gone.
    EXPECT_EQ(ClassesLayout(), std::set<std::string>{"CLSID"});
    EXPECT_FALSE(ListedModule());
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Framework Test").IsOpen());
    EXPECT_TRUE(RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Other").IsOpen());

    // Everything is gone already: a second unregistration tolerates the missing keys.
    EXPECT_EQ(UnregisterServer("FrameworkTestServer.so"), S_OK);
}

TEST_F(Registration, AModuleThatKeepsItsSettingsNeedsItsListValue)
{
    ASSERT_EQ(RegisterServer("FrameworkTestKeep.so"), S_OK);
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Framework Test").WriteDword("Level", 3));
    ASSERT_EQ(UnregisterServer("FrameworkTestKeep.so"), S_OK);
    EXPECT_TRUE(RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Framework Test").IsOpen());
    // This kind of server keeps its settings but needs its list value, so a second unregistration,
    // after the value is gone, fails, unlike the default server above.
    EXPECT_EQ(UnregisterServer("FrameworkTestKeep.so"), E_FAIL);
}

TEST_F(Registration, TheKernelAddsItsControlKeyAndUnregisteringItDropsTheModuleList)
{
    ASSERT_EQ(RegisterServer("FrameworkTestKernel.so"), S_OK);
    const std::string key = "CLSID\\" + GuidToString(CLSID_FrameworkTestModule);
    // The kernel kind adds a Control subkey under the module's CLSID and writes no module list
    // value.
    EXPECT_TRUE(RegKey::Open(HKEY_CLASSES_ROOT, key + "\\Control").IsOpen());
    EXPECT_FALSE(ListedModule());

    // A foreign value is added first so the test shows the whole list key is dropped, not just
    // this module's value.
    ASSERT_TRUE(RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).WriteString("Timer", "{X}"));
    ASSERT_EQ(UnregisterServer("FrameworkTestKernel.so"), S_OK);
    EXPECT_FALSE(RegKey::Open(HKEY_CLASSES_ROOT, key).IsOpen());
    EXPECT_FALSE(RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).IsOpen());
}

}  // namespace
