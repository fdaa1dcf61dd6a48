// A household's own files are for its owner only, whatever the umask: the user's hive, the
// medication and appointment files, and the robot's node, with every folder made for them. The
// umask is opened wide (0) so that a mode taken from it would show.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SDK/reminders/data_file.h"
#include "interfaces/ids.h"
#include "platform/device/device_root.h"
#include "platform/registry/regkey.h"
#include "test_folder.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/test_env.h"

namespace {

// The permission bits of `path`, or -1 when it does not exist.
int ModeOf(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

std::string Octal(int mode)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04o", mode);
    return buffer;
}

// Compares in octal so that a failure reads as a mode.
#define EXPECT_MODE(path, mode) EXPECT_EQ(Octal(ModeOf(path)), Octal(mode)) << (path)

class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override { oldMask_ = ::umask(0); }
    void TearDown() override { ::umask(oldMask_); }

    // A folder that does not exist yet, two levels below the test's own.
    std::string FreshFolder(const std::string& name) const
    {
        return env_.Root() + "/" + name + "/zoraz";
    }

    zoraz::test::TestEnvironment env_;

private:
    mode_t oldMask_ = 0;
};

TEST_F(PrivateFiles, TheUsersHiveAndItsFoldersAreTheOwnersAlone)
{
    const std::string folder = FreshFolder("config");
    ::setenv("ZORAZ_REGISTRY_DIR", folder.c_str(), 1);  // TestEnvironment restores it
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Private").WriteString("name", "x"));

    EXPECT_MODE(env_.Root() + "/config", 0700);
    EXPECT_MODE(folder, 0700);
    EXPECT_MODE(folder + "/user.reg", 0600);
    EXPECT_MODE(folder + "/user.reg.lock", 0600);

    // A hive an older version left readable by everyone is made private by its next write.
    ASSERT_EQ(::chmod((folder + "/user.reg").c_str(), 0644), 0);
    ASSERT_TRUE(RegKey::Create(HKEY_CURRENT_USER, "Software\\Private").WriteString("name", "y"));
    EXPECT_MODE(folder + "/user.reg", 0600);
    EXPECT_EQ(RegKey::Open(HKEY_CURRENT_USER, "Software\\Private").ReadString("name"), "y");

    // The machine-wide hive is for every user of the machine: it stays readable.
    ASSERT_TRUE(RegKey::Create(HKEY_LOCAL_MACHINE, "Software\\Shared").WriteString("name", "x"));
    EXPECT_NE(ModeOf(folder + "/machine.reg") & 0044, 0) << Octal(ModeOf(folder + "/machine.reg"));
}

TEST_F(PrivateFiles, MedicationAndAppointmentFilesAndTheirFolderAreTheOwnersAlone)
{
    const std::string data = env_.Root() + "/data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    for (const char* name : {"pills.dat", "appt.dat"}) {
        SCOPED_TRACE(name);
        const std::string path = zoraz::reminders::DefaultDataFile(name);
        EXPECT_EQ(path, data + "/Zoraz Modules/" + name);
        std::string error;
        ASSERT_TRUE(zoraz::reminders::ReplaceDataFile(path, "first", &error)) << error;
        EXPECT_MODE(path, 0600);

        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ASSERT_TRUE(zoraz::reminders::ReplaceDataFile(path, "second", &error)) << error;
        EXPECT_MODE(path, 0600);
        EXPECT_EQ(platform_test::ReadFile(path), "second");
    }
    EXPECT_MODE(data, 0700);
    EXPECT_MODE(data + "/Zoraz Modules", 0700);
}

TEST_F(PrivateFiles, TheRobotsNodeAndTheFoldersMadeForItAreTheOwnersAlone)
{
    const std::string root = FreshFolder("runtime-fresh");
    ::setenv("ZORAZ_DEVICE_ROOT", root.c_str(), 1);
    zoraz::test::RobotSimulator sim;
    ASSERT_TRUE(sim.Running()) << sim.StartError();

    EXPECT_MODE(env_.Root() + "/runtime-fresh", 0700);
    EXPECT_MODE(root, 0700);
    EXPECT_MODE(zoraz::device::ClassFolder(GUID_DEVINTERFACE_ZORAZ), 0700);
    EXPECT_MODE(sim.InterfacePath(), 0700);
    EXPECT_MODE(sim.NodePath(), 0600);
}

}  // namespace
