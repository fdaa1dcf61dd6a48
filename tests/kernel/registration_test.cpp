// Hubcore's own registration: the kernel class under the classes root, never in the module list.
#include "framework/registry_names.h"
#include "platform/registry/regkey.h"
#include "tests/kernel/kernel_fixture.h"

namespace kerneltest {
namespace {

// Checks the registry entries the kernel server writes for its class and program ids, and that
// unregistering it removes them together with the module list. DefaultOf reads a key's default
// value and gives nullopt when the key is absent, so a missing key fails its comparison.
class HubcoreRegistration : public KernelTest {};

std::optional<std::string> DefaultOf(const std::string& path)
{
    RegKey key = RegKey::Open(HKEY_CLASSES_ROOT, path);
    return key.IsOpen() ? key.ReadString("") : std::nullopt;
}

TEST_F(HubcoreRegistration, RegistersTheKernelClassAndLeavesTheModuleListAlone)
{
    const std::string clsidKey = "CLSID\\" + GuidToString(CLSID_ZorazKernel);
    // Pins the exact text GuidToString produces for the kernel class.
    EXPECT_EQ(clsidKey, "CLSID\\{39A57130-9C2A-49AE-9264-91AAB4AD7410}");
    const std::pair<std::string, std::string> values[] = {
        {clsidKey, "QBX Zoraz Kernel"},
        {clsidKey + "\\ProgID", "Zoraz.Zoraz.1"},
        {clsidKey + "\\VersionIndependentProgID", "Zoraz.Zoraz"},
        {clsidKey + "\\InProcServer32", zoraz::test::BinPath("Hubcore.so")},
        {"Zoraz.Zoraz.1", "QBX Zoraz Kernel"},
        {"Zoraz.Zoraz.1\\CLSID", GuidToString(CLSID_ZorazKernel)},
        {"Zoraz.Zoraz\\CurVer", "Zoraz.Zoraz.1"},
    };
    for (const auto& [path, value] : values)
        EXPECT_EQ(DefaultOf(path), value) << path;
    // The threading model is a named value on the server key, not its default value.
    EXPECT_EQ(RegKey::Open(HKEY_CLASSES_ROOT, clsidKey + "\\InProcServer32").ReadString("ThreadingModel"),
              "Apartment");
    EXPECT_TRUE(RegKey::Open(HKEY_CLASSES_ROOT, clsidKey + "\\Control").IsOpen());
    EXPECT_TRUE(RegKey::Open(HKEY_CLASSES_ROOT, clsidKey + "\\Programmable").IsOpen());

    // The list holds the three test modules and no kernel.
    DWORD valueCount = 0;
    RegKey list = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey);
    ASSERT_EQ(RegQueryInfoKey(list.Get(), nullptr, &valueCount), ERROR_SUCCESS);
    // Only the three test modules are listed; registering the kernel adds no entry.
    EXPECT_EQ(valueCount, 3u);
    list.Close();

    // Unregistering the kernel takes its class and the whole module list away.
    ASSERT_EQ(zoraz::test::UnregisterServer("Hubcore.so"), S_OK);
    EXPECT_FALSE(RegKey::Open(HKEY_CLASSES_ROOT, clsidKey).IsOpen());
    EXPECT_FALSE(RegKey::Open(HKEY_CLASSES_ROOT, "Zoraz.Zoraz").IsOpen());
    EXPECT_FALSE(RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).IsOpen());
    ComPtr<IEnumModules> installed;
    // With the list gone, enumerating installed modules fails.
    EXPECT_EQ(kernel_->EnumInstalledModules(installed.Put()), E_FAIL);
}

}  // namespace
}  // namespace kerneltest
