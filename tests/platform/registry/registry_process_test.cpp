// Several processes on one registry: persistence, seeing each other's changes, writers at the
// same time, and writers killed in the middle of a change.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <random>

#include "platform/registry/hive_text.h"
#include "platform/registry/regkey.h"
#include "registry_fixture.h"

using platform_test::NamesStartingWith;
using platform_test::ReadFile;
using platform_test::RegistryTest;
using platform_test::RunInChild;
using platform_test::StartChild;
using platform_test::WaitChild;

namespace {

using RegistryProcesses = RegistryTest;

// A child process writes values of every type with awkward contents. The parent, which already saw
// the hive empty, must see them after the child exits, so its cached view has to be refreshed from
// the file.
TEST_F(RegistryProcesses, ChangesOfAnotherProcessPersistAndAreSeen)
{
    // Backslashes and quotes must survive the escaping in the hive text.
    const std::string tricky = "C:\\Program Files\\\"Zoraz\"\\";
    // A CR LF pair and a tab inside a string must round-trip unchanged.
    const std::string twoLines = "first line\r\nsecond line\ttab";
    // These are 300 bytes counting down from 255. BYTE(255 - i) wraps, so i = 256 gives 255 again,
    // and every byte value from 0 to 255 occurs.
    const std::vector<BYTE> blob = [] {
        std::vector<BYTE> b(300);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = BYTE(255 - i);
        return b;
    }();
    EXPECT_FALSE(RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane").IsOpen());  // cached as empty

    // RunInChild returns the child's exit code, which is 0 only when every write in the chain
    // succeeded.
    ASSERT_EQ(RunInChild([&] {
                  RegKey key =
                      RegKey::Create(HKEY_CURRENT_USER, "Software\\Korvane\\Video/Audio Control");
                  // The empty name stands for the key's default value.
                  bool ok = key.WriteString("", "default") && key.WriteString("Path", tricky) &&
                            key.WriteString("Lines", twoLines) &&
                            key.WriteDword("TimeLimit", 0xfedcba98) &&
                            key.WriteBinary("Blob", blob) && key.WriteString("MixedCase", "x") &&
                            RegKey::Create(key.Get(), "Empty\\Deeper").IsOpen();
                  return ok ? 0 : 1;
              }),
              0);

    // The key path and the value names below use other letter cases, because lookups ignore case.
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, "software\\korvane\\VIDEO/AUDIO CONTROL");
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadString(""), "default");
    EXPECT_EQ(key.ReadString("path"), tricky);
    EXPECT_EQ(key.ReadString("LINES"), twoLines);
    EXPECT_EQ(key.ReadDword("TimeLimit"), 0xfedcba98u);
    EXPECT_EQ(key.ReadBinary("Blob"), blob);
    char name[32];
    DWORD size = sizeof name;
    // Index 5 is the sixth value written, counting the default value first: "", Path, Lines,
    // TimeLimit, Blob, MixedCase. The name must come back in the case it was written with, which
    // shows that enumeration keeps the order of writing.
    ASSERT_EQ(RegEnumValue(key.Get(), 5, name, &size, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "MixedCase");
    EXPECT_TRUE(RegKey::Open(key.Get(), "Empty\\Deeper").IsOpen());

    // And the other way round, with a key deleted under an open handle.
    ASSERT_TRUE(key.WriteDword("FromParent", 2));
    // The child deletes the whole tree while the parent still holds a handle inside it.
    ASSERT_EQ(
        RunInChild([] {
            RegKey k = RegKey::Open(HKEY_CURRENT_USER, "Software\\Korvane\\Video/Audio Control");
            if (k.ReadDword("FromParent") != 2u)
                return 1;
            return RegDeleteTree(HKEY_CURRENT_USER, "Software\\Korvane") == ERROR_SUCCESS ? 0 : 2;
        }),
        0);
    // Reads through the stale handle find nothing, and writes report ERROR_KEY_DELETED instead of
    // recreating the key.
    EXPECT_FALSE(key.ReadDword("FromParent"));
    EXPECT_EQ(RegSetValueEx(key.Get(), "x", REG_BINARY, nullptr, 0), ERROR_KEY_DELETED);
}

// Two children each write 200 distinct values to one key at the same time. The key must end with
// all 400, so each writer's change is merged with the other's rather than overwritten by it.
TEST_F(RegistryProcesses, TwoWritersAtOnceLoseNothing)
{
    constexpr int kValues = 200;
    // The pipe is a start gate: each child blocks reading one byte until the parent writes two.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        children.push_back(StartChild([&, child] {
            char go;
            if (::read(gate[0], &go, 1) != 1)
                return 3;
            RegKey key = RegKey::Create(HKEY_CURRENT_USER, "Software\\Race");
            for (int i = 0; i < kValues; ++i)
                if (!key.WriteDword("w" + std::to_string(child) + "-" + std::to_string(i),
                                    DWORD(i)))
                    return 1;
            return 0;
        }));
    }
    ASSERT_EQ(::write(gate[1], "gg", 2), 2);  // both start together
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : children)
        EXPECT_EQ(WaitChild(pid), 0);

    RegKey key = RegKey::Open(HKEY_CURRENT_USER, "Software\\Race");
    DWORD values = 0;
    // Expected here are 2 * 200 = 400 values.
    ASSERT_EQ(RegQueryInfoKey(key.Get(), nullptr, &values), ERROR_SUCCESS);
    EXPECT_EQ(values, DWORD(2 * kValues));
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kValues; ++i)
            ASSERT_EQ(key.ReadDword("w" + std::to_string(child) + "-" + std::to_string(i)),
                      DWORD(i));
}

// These are 600 bytes that depend on the index, so a torn value, or one swapped with another,
// fails the comparison. BYTE(index * 31 + j) wraps modulo 256.
std::vector<BYTE> Payload(int index)
{
    std::vector<BYTE> data(600);
    for (size_t j = 0; j < data.size(); ++j)
        data[j] = BYTE(index * 31 + j);
    return data;
}

// A writer killed at any moment leaves a hive that parses and holds exactly the values whose
// writes completed: "v0" … "v<m-1>", each whole.
TEST_F(RegistryProcesses, WriterKilledAtRandomMomentsNeverLeavesABrokenHive)
{
    // The seed is random, so the moments of the kills differ between runs.
    std::mt19937 random(std::random_device{}());
    int completed = 0;
    // Each round's child continues from what is already stored: it reads the value count n and
    // writes v<n>, v<n+1> and so on without end. It sends one byte on the pipe after each
    // completed write.
    for (int round = 0; round < 30; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        pid_t pid = StartChild([&] {
            ::close(progress[0]);
            RegKey key = RegKey::Create(HKEY_CURRENT_USER, "Software\\Killed");
            DWORD n = 0;
            RegQueryInfoKey(key.Get(), nullptr, &n);
            for (int i = int(n);; ++i) {
                if (!key.WriteBinary("v" + std::to_string(i), Payload(i)))
                    return 1;
                (void)::write(progress[1], "+", 1);
            }
        });
        ::close(progress[1]);
        // Let a few writes complete, then strike somewhere inside the next ones.
        int wait = std::uniform_int_distribution<int>(0, 3)(random);
        char c;
        // The wait is for 0 to 3 progress bytes. read returns 0 once the child has ended, which
        // stops the wait early.
        for (int i = 0; i < wait && ::read(progress[0], &c, 1) == 1; ++i) {
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
        ::kill(pid, SIGKILL);
        // WaitChild gives 128 + the signal number, so this shows the child died from the kill and
        // not from a failed write.
        ASSERT_EQ(WaitChild(pid), 128 + SIGKILL);
        ::close(progress[0]);

        // The file is parsed directly, not through RegKey, so the store's corrupt-file recovery
        // cannot hide a bad file.
        zoraz::registry::HiveKey root;
        std::string error;
        ASSERT_TRUE(
            zoraz::registry::ParseHiveText(ReadFile(HivePath()), "HKEY_CURRENT_USER", &root, &error))
            << "round " << round << ": " << error;
        const zoraz::registry::HiveKey* killed = zoraz::registry::FindKey(root, {"Software", "Killed"});
        int present = killed ? int(killed->Values().size()) : 0;
        // The stored count never goes down between rounds: a later kill never loses a completed
        // write.
        ASSERT_GE(present, completed) << "round " << round;
        completed = present;
        // The values must run v0, v1, … in order, each holding exactly its payload.
        for (int i = 0; i < present; ++i) {
            const zoraz::registry::HiveValue& v = killed->Values()[i];
            ASSERT_EQ(v.name, "v" + std::to_string(i));
            ASSERT_EQ(v.data, Payload(i));
        }
    }
    EXPECT_GT(completed, 0);
    // No round may have caused a hive to be set aside as corrupt.
    EXPECT_TRUE(NamesStartingWith(dir_.Path(), "user.reg.corrupt").empty());
    // The store itself reads the same, and the temporaries of killed writers go with the next
    // write.
    RegKey key = RegKey::Open(HKEY_CURRENT_USER, "Software\\Killed");
    // This guard keeps the index from becoming -1 when no write completed.
    if (completed > 0) {
        EXPECT_EQ(key.ReadBinary("v" + std::to_string(completed - 1)), Payload(completed - 1));
    }
    // This write must also remove the temporaries left by killed children.
    ASSERT_TRUE(key.WriteDword("done", 1));
    EXPECT_TRUE(NamesStartingWith(dir_.Path(), ".user.reg.tmp-").empty());
}

}  // namespace
