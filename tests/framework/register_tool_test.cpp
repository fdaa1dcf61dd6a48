// zoraz-register: one line per server, and a non-zero exit when any of them fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/registry_names.h"
#include "platform/registry/regkey.h"
#include "tests/framework/test_server/test_module.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::test::BinPath;

// `status` is the tool's exit code, or -1 when it could not be started or did not exit normally;
// `output` holds stdout and stderr together because of the 2>&1 redirect.
struct Result {
    int status;
    std::string output;
};

Result RunTool(const std::string& args)
{
    Result r{-1, {}};
    FILE* pipe = popen((BinPath("zoraz-register") + " " + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buf[512];
    // Reads chunks of up to 511 characters until fgets returns null at the end of the output.
    while (fgets(buf, sizeof buf, pipe))
        r.output += buf;
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(RegisterTool, RegistersUnregistersAndReportsEachServer)
{
    zoraz::test::TestEnvironment env;
    const std::string server = BinPath("FrameworkTestServer.so");

    // One server gives exactly one line and exit 0, and its name is added to the module list.
    Result ok = RunTool(server);
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_EQ(ok.output, server + ": registered\n");
    EXPECT_TRUE(RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).ReadString(kTestModuleName));

    // The valid server is still unregistered though the other two fail, each with its own line;
    // any failure makes the exit status 1.
    Result mixed = RunTool("--unregister " + server + " " + env.Root() + "/missing.so " + BinPath("NotAServer.so"));
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.output.find(server + ": unregistered\n"), std::string::npos) << mixed.output;
    EXPECT_NE(mixed.output.find("missing.so: cannot load"), std::string::npos) << mixed.output;
    EXPECT_NE(mixed.output.find("NotAServer.so: not a server"), std::string::npos) << mixed.output;
    EXPECT_FALSE(RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).ReadString(kTestModuleName));

    // No arguments, or an unknown option, gives exit status 2.
    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("--bogus x").status, 2);
}

TEST(RegisterTool, RecordsTheInstallationFolderAndCreatesTheModuleList)
{
    zoraz::test::TestEnvironment env;
    // Deleting the Software tree removes the module list, so the install step must create it; the
    // folder is stored with a trailing slash added.
    RegDeleteTree(HKEY_LOCAL_MACHINE, "Software");
    Result r = RunTool("--install-folder " + env.Root() + "/inst");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kInstallKey).ReadString(zoraz::kInstallPathValue),
              env.Root() + "/inst/");
    EXPECT_TRUE(RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey).IsOpen());
}

TEST(RegisterTool, WithoutTheModuleListSaysWhatIsMissingAndHowToCreateIt)
{
    zoraz::test::TestEnvironment env;
    // Without the module list, registration fails with E_FAIL and a message naming the missing key
    // and the install command.
    RegDeleteTree(HKEY_LOCAL_MACHINE, "Software");
    const std::string server = BinPath("FrameworkTestServer.so");
    Result r = RunTool(server);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(server + ": failed: E_FAIL (0x80004005)\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no module list"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(zoraz::kModuleListKey), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("zoraz-register --install-folder DIR"), std::string::npos) << r.output;

    // Once the installation step has run, the same server registers.
    ASSERT_EQ(RunTool("--install-folder " + env.Root() + "/inst").status, 0);
    Result again = RunTool(server);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output, server + ": registered\n");
}

}  // namespace
