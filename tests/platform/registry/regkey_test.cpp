// RegKey: ownership of the handle and typed reads that refuse values of another type.
#include "platform/registry/regkey.h"

#include <gtest/gtest.h>

#include "registry_fixture.h"

using platform_test::RegistryTest;

namespace {

using RegKeyTest = RegistryTest;

// Create reports through its out-parameter whether the key already existed. RegKey owns its
// handle: a move hands it over and empties the source, while assignment and destruction close the
// handle held.
TEST_F(RegKeyTest, OwnsItsHandleAndMovesIt)
{
    bool existed = true;
    RegKey a = RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Timer", &existed);
    ASSERT_TRUE(a.IsOpen());
    EXPECT_FALSE(existed);
    EXPECT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Timer", &existed).IsOpen());
    EXPECT_TRUE(existed);

    HKEY raw = a.Get();
    RegKey b = std::move(a);
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(b.Get(), raw);
    b = RegKey::Open(HKEY_CURRENT_USER, "Software");
    // Closing the raw handle a second time must fail, because the handle is already closed.
    EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE) << "assigning over a key closes it";
    raw = b.Get();
    {
        RegKey gone = std::move(b);
    }
    EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE) << "the destructor closes the key";

    // A missing key gives a closed RegKey whose Status keeps the error. Typed reads and writes on
    // it fail instead of touching anything.
    RegKey missing = RegKey::Open(HKEY_CURRENT_USER, "Software\\Nobody");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Status(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(missing.ReadString("x"));
    EXPECT_FALSE(missing.WriteDword("x", 1));
}

// Each typed read comes back empty when the value is missing or has another type. The empty binary
// value still reads as an empty vector, not as nothing.
TEST_F(RegKeyTest, TypedReadsGiveNothingForMissingValuesOrOtherTypes)
{
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Medication Reminder");
    ASSERT_TRUE(key.WriteString("Prompt", "Time to take your medicine!"));
    ASSERT_TRUE(key.WriteDword("Repeats", 3));
    const std::vector<BYTE> blob = {0, 1, 2, 0};
    ASSERT_TRUE(key.WriteBinary("Timers", blob));
    ASSERT_TRUE(key.WriteBinary("None", {}));
    const BYTE three[3] = {1, 2, 3};
    // Three bytes under type 4 are refused with ERROR_INVALID_PARAMETER, so no "Odd" value is
    // stored.
    ASSERT_EQ(RegSetValueEx(key.Get(), "Odd", 4, three, 3), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(key.ReadString("prompt"), "Time to take your medicine!");
    EXPECT_EQ(key.ReadDword("Repeats"), 3u);
    EXPECT_EQ(key.ReadBinary("Timers"), blob);
    EXPECT_EQ(key.ReadBinary("None"), std::vector<BYTE>{});
    for (const char* name : {"Prompt", "Timers", "Missing"})
        EXPECT_FALSE(key.ReadDword(name)) << name;
    for (const char* name : {"Repeats", "Timers", "Missing"})
        EXPECT_FALSE(key.ReadString(name)) << name;
    for (const char* name : {"Prompt", "Repeats"})
        EXPECT_FALSE(key.ReadBinary(name)) << name;

    // DeleteValue ignores case. The second delete returns false because the value is already gone.
    EXPECT_TRUE(key.DeleteValue("PROMPT"));
    EXPECT_FALSE(key.DeleteValue("Prompt"));
    EXPECT_FALSE(key.ReadString("Prompt"));
}

}  // namespace
