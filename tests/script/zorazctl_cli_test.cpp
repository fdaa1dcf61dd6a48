// zorazctl's command line and the failures it reports before any robot is reached.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/registry/regkey.h"
#include "tests/script/run_program.h"
#include "tests/support/test_env.h"
#include "interfaces/ids.h"

namespace zoraz::test {
namespace {

using Args = std::vector<std::string>;

// Runs the built zorazctl with these arguments and returns its exit code and the text it wrote to
// stdout and stderr.
ProgramResult Ctl(const Args& args) { return RunProgram("zorazctl", args); }

TEST(ZorazctlCli, HelpForEveryCommand)
{
    TestEnvironment env;
    const ProgramResult overview = Ctl({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    for (const char* command : {"status", "exec", "run", "power"}) {
        // The overview has to list each command indented by two spaces.
        EXPECT_NE(overview.out.find(std::string("  ") + command), std::string::npos) << command;
        const ProgramResult help = Ctl({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << command;
        // rfind at position 0 is a prefix test, so each command's help has to begin with its usage
        // line.
        EXPECT_EQ(help.out.rfind(std::string("Usage: zorazctl ") + command, 0), 0u) << help.out;
        // "help COMMAND" must print exactly the same text as "COMMAND --help".
        EXPECT_EQ(Ctl({"help", command}).out, help.out);
    }
}

TEST(ZorazctlCli, BadArgumentsExitWith64AndSayWhy)
{
    TestEnvironment env;
    struct Case {
        Args args;
        const char* says;
    } const cases[] = {
        {{}, "Usage: zorazctl COMMAND"},
        {{"dance"}, "unknown command 'dance'"},
        {{"status", "now"}, "unexpected argument 'now'"},
        {{"exec"}, "no command line given"},
        {{"exec", "--fast"}, "unknown option '--fast'"},
        {{"run"}, "no script file given"},
        {{"run", "a.rbt", "b.rbt"}, "give one script file"},
        {{"power"}, "say 'on' or 'off'"},
        {{"power", "up"}, "unexpected argument 'up'"},
        {{"power", "on", "off"}, "unexpected argument 'off'"},
        {{"power", "on", "--timeout"}, "--timeout needs a number of seconds"},
        {{"power", "on", "--timeout", "-3"}, "'-3' is not a number of seconds"},
        {{"power", "off", "--timeout=soon"}, "'soon' is not a number of seconds"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = Ctl(c.args);
        // Each bad command line exits with 64, and stderr has to contain the listed phrase; the
        // timeout is checked both as a separate word and in the --timeout= form, and a negative
        // value is refused.
        EXPECT_EQ(r.exitCode, 64) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(ZorazctlCli, AScriptThatCannotBeReadOrRunIsReportedBeforeTheRobot)
{
    TestEnvironment env;
    const std::string missing = env.Root() + "/missing.rbt";
    ProgramResult r = Ctl({"run", missing});
    // A script that cannot be read exits with 66 and names its path, before anything is registered
    // or any robot is looked for.
    EXPECT_EQ(r.exitCode, 66);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;

    // A folder given as the script also fails with 66.
    r = Ctl({"run", env.Root()});
    EXPECT_EQ(r.exitCode, 66) << r.err;
}

TEST(ZorazctlCli, AnUnregisteredKernelIsNamed)
{
    TestEnvironment env;
    // Nothing is registered here, so each command that needs the kernel fails with 78 and names
    // the registry folder it searched.
    for (const Args& args : {Args{"status"}, Args{"exec", "light change"}, Args{"power", "on"}}) {
        const ProgramResult r = Ctl(args);
        EXPECT_EQ(r.exitCode, 78) << r.err;
        EXPECT_NE(r.err.find("kernel is not registered"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(env.RegistryDir()), std::string::npos) << r.err;
    }
}

TEST(ZorazctlCli, AKernelWhoseLibraryIsMissingIsNamed)
{
    TestEnvironment env;
    const std::string path = env.Root() + "/gone/Hubcore.so";
    // Only the InProcServer32 default value is written, and it points into a folder that does not
    // exist, so the kernel looks registered but cannot be loaded.
    RegKey key = RegKey::Create(HKEY_CLASSES_ROOT,
                                "CLSID\\" + GuidToString(CLSID_ZorazKernel) + "\\InProcServer32");
    ASSERT_TRUE(key.WriteString("", path));
    const ProgramResult r = Ctl({"status"});
    EXPECT_EQ(r.exitCode, 78) << r.err;
    // The error has to name the library path that could not be loaded.
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zoraz::test
