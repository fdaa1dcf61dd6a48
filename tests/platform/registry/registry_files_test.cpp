// The hive files themselves: where they live, what they hold, a corrupt file set aside, and a
// write that fails.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files/durable_file.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/regkey.h"
#include "registry_fixture.h"

using platform_test::NamesStartingWith;
using platform_test::ReadFile;
using platform_test::RegistryTest;
using platform_test::ScopedEnv;
using platform_test::TempFolder;
using platform_test::WriteFile;

namespace {

// Each case sets the registry-folder variable and XDG_CONFIG_HOME (nullopt unsets a variable, ""
// sets it empty) and names the user hive the store should choose. The cases show the order: a
// non-empty registry folder wins, then an absolute XDG_CONFIG_HOME with a subfolder, then
// HOME/.config when XDG_CONFIG_HOME is relative or unset.
TEST(RegistryFolder, FollowsTheEnvironmentAtEachCall)
{
    TempFolder tmp;
    struct Case {
        std::optional<std::string> registryDir, configHome;
        std::string expectedFile;
    } cases[] = {
        {tmp / "reg", tmp / "xdg", tmp / "reg/user.reg"},
        {"", tmp / "xdg", tmp / "xdg/zoraz/user.reg"},
        {std::nullopt, tmp / "xdg", tmp / "xdg/zoraz/user.reg"},
        {std::nullopt, "relative/is/ignored", tmp / "home/.config/zoraz/user.reg"},
        {std::nullopt, std::nullopt, tmp / "home/.config/zoraz/user.reg"},
    };
    // HOME is set once, outside the loop, so the last two cases both resolve under tmp/home.
    ScopedEnv home("HOME", tmp / "home");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedFile);
        // These are built inside the loop so that each case's variables are restored before the
        // next case sets its own. The store must read the environment at each call, because these
        // values change while the process runs.
        ScopedEnv reg("ZORAZ_REGISTRY_DIR", c.registryDir);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.configHome);
        // Removing all three candidate folders makes the exists checks below show which folder
        // this case created, not one left by an earlier case.
        std::filesystem::remove_all(tmp / "reg");
        std::filesystem::remove_all(tmp / "xdg");
        std::filesystem::remove_all(tmp / "home");

        // Opening a missing key is only a read, so it must fail without creating the folder. The
        // Create below must then write the hive file.
        EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "Software").IsOpen());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.expectedFile).parent_path()))
            << "reading must not create the folder";
        ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software").IsOpen());
        EXPECT_TRUE(std::filesystem::exists(c.expectedFile));
    }
}

// The fixture points the registry at dir_. Pointing the variable at another folder must give a
// separate set of hives, and restoring it must bring back the first set untouched.
TEST_F(RegistryTest, EachFolderHasItsOwnHives)
{
    TempFolder other;
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Here").WriteDword("n", 1));
    {
        ScopedEnv elsewhere("ZORAZ_REGISTRY_DIR", other.Path());
        EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "Software\\Here").IsOpen());
        ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\There").IsOpen());
    }
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, "Software\\Here").ReadDword("n"), 1u);
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "Software\\There").IsOpen());
}

// The hive file is expected to be the export text: a header, then one bracketed section per key,
// each followed by a blank line. Parent keys get their own sections even when they hold no values.
TEST_F(RegistryTest, HiveFileIsTheExportTextWithASectionPerKey)
{
    {
        RegKey key = RegKey::Create(HKEY_LOCAL_MACHINE, "Software\\Korvane\\Zoraz Modules");
        ASSERT_TRUE(key.WriteString("Timer", "{11111111-2222-3333-4444-555555555555}"));
        // HKEY_CLASSES_ROOT keys go to classes.reg and HKEY_LOCAL_MACHINE keys to machine.reg.
        // Nothing here touches the user hive, so user.reg must not exist.
        ASSERT_TRUE(RegKey::Create(HKEY_CLASSES_ROOT, "CLSID\\{X}\\Programmable").IsOpen());
    }
    // The RegKey is destroyed at the closing brace above, so the file is read after every write.
    // The exact text shows that key names keep their case and that a string value is written as
    // "name"="data".
    EXPECT_EQ(ReadFile(HivePath("machine.reg")),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Korvane]\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Korvane\\Zoraz Modules]\n"
              "\"Timer\"=\"{11111111-2222-3333-4444-555555555555}\"\n\n");
    EXPECT_NE(
        ReadFile(HivePath("classes.reg")).find("[HKEY_CLASSES_ROOT\\CLSID\\{X}\\Programmable]\n"),
        std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(HivePath("user.reg")));
}

// A hive that fails to parse is renamed to user.reg.corrupt-<suffix> and reported once on stderr,
// and that hive then starts empty. The other hives keep their contents.
TEST_F(RegistryTest, CorruptHiveIsKeptAsideAndTheHiveStartsEmpty)
{
    ASSERT_TRUE(RegKey::Create(HKEY_LOCAL_MACHINE, "Software\\Kept").IsOpen());
    // The dword data "zz" is not hex, so parsing fails on the fourth line of this text. The
    // message must name that line.
    const std::string garbage =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n";
    WriteFile(HivePath(), garbage);

    testing::internal::CaptureStderr();
    // Two opens but only one message: the first load sets the file aside, so the second open finds
    // no file and has nothing to report.
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "A").IsOpen());
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "A").IsOpen());
    std::string said = testing::internal::GetCapturedStderr();

    std::vector<std::string> aside = NamesStartingWith(dir_.Path(), "user.reg.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(dir_ / aside[0]), garbage);
    EXPECT_FALSE(std::filesystem::exists(HivePath()));
    // Exactly one newline in the captured text means exactly one report line across both opens.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(HivePath()), std::string::npos) << said;
    EXPECT_NE(said.find(aside[0]), std::string::npos) << said;
    EXPECT_NE(said.find("line 4"), std::string::npos) << said;

    // The hive works from empty; the other hives never noticed.
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "A").WriteDword("x", 7));
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, "A").ReadDword("x"), 7u);
    EXPECT_TRUE(RegKey::Open(HKEY_LOCAL_MACHINE, "Software\\Kept").IsOpen());

    // A second corrupt file never replaces the first one kept aside.
    WriteFile(HivePath(), "not a hive");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "A").IsOpen());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(NamesStartingWith(dir_.Path(), "user.reg.corrupt-").size(), 2u);
    EXPECT_EQ(ReadFile(dir_ / aside[0]), garbage);
}

// The hook makes one step of every durable write fail with ENOSPC, one step per pass. A value
// write must then return ERROR_CANTWRITE, and a key creation must give a closed key. Both must
// print the system's error text and leave memory and file as they were.
TEST_F(RegistryTest, FailedWriteReportsAndDropsTheChange)
{
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Timer");
    ASSERT_TRUE(key.WriteDword("Enabled", 1));
    const std::string before = ReadFile(HivePath());
    // This leftover temporary is named like the store's own temporaries. After the loop none may
    // remain, so the store's writes also clear stale ones.
    WriteFile(dir_ / ".user.reg.tmp-Ab12Cd", "left by a writer that was killed");

    for (DurableStep failing :
         {DurableStep::CreateTemp, DurableStep::WriteData, DurableStep::Rename}) {
        SCOPED_TRACE(DurableStepName(failing));
        ScopedDurableStepHook diskFull(
            [failing](DurableStep s) { return s == failing ? ENOSPC : 0; });
        testing::internal::CaptureStderr();
        // Writing 0 over 1 changes the value, so a file write is attempted and its failure must
        // surface.
        EXPECT_EQ(RegSetValueEx(key.Get(), "Enabled", REG_DWORD,
                                reinterpret_cast<const BYTE*>("\0\0\0\0"), 4),
                  ERROR_CANTWRITE);
        // Creating a new key also needs a file write, and it must fail the same way without the
        // key appearing in memory.
        EXPECT_FALSE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Other").IsOpen());
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;

        // The cached value stays 1: the failed change is dropped, not kept for a later write.
        EXPECT_EQ(key.ReadDword("Enabled"), 1u);
        EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Other").IsOpen());
        EXPECT_EQ(ReadFile(HivePath()), before);
    }
    // Neither the failed writes nor the stale file leave a temporary behind, and once the hook is
    // gone the same write succeeds.
    EXPECT_TRUE(NamesStartingWith(dir_.Path(), ".user.reg.tmp-").empty());
    EXPECT_TRUE(key.WriteDword("Enabled", 0));
    EXPECT_EQ(key.ReadDword("Enabled"), 0u);
}

// Counting Rename steps counts completed file replacements. Writing the same value again must not
// replace the file, while a changed value replaces it once.
TEST_F(RegistryTest, UnchangedValueIsNotWrittenAgain)
{
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Text-to-Speech");
    ASSERT_TRUE(key.WriteDword("Rate", 5));
    int writes = 0;
    ScopedDurableStepHook count([&](DurableStep s) {
        writes += s == DurableStep::Rename;
        return 0;
    });
    EXPECT_TRUE(key.WriteDword("Rate", 5));
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(key.WriteDword("Rate", 6));
    EXPECT_EQ(writes, 1);
}

}  // namespace
