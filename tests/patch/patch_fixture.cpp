// The installation-folder fixture and small file helpers.
#include "tests/patch/patch_fixture.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QProcess>

#include "framework/registry_names.h"
#include "framework/ui/message_box.h"
#include "platform/registry/regkey.h"

namespace zoraz::patch::test {

namespace fs = std::filesystem;

// Builds the installation folder under the test environment's root and records it in the registry.
// It then installs a responder that answers every message box with IDOK and stores its text and
// caption in order, so a test can check what was shown without anyone clicking.
void InstallFolderTest::SetUp()
{
    // The trailing '/' lets FileIn append a bare name directly.
    folder_ = env_.Root() + "/lib/zoraz/";
    fs::create_directories(folder_);
    RecordFolder(folder_);
    SetMessageBoxResponder([this](const MessageBoxRequest& request) {
        messages_.push_back(request.text);
        captions_.push_back(request.caption);
        return IDOK;
    });
}

void InstallFolderTest::TearDown()
{
    // The responder captures `this`, so it is cleared before the fixture goes away.
    SetMessageBoxResponder(nullptr);
}

void InstallFolderTest::PutOldProgram() const
{
    // The temporary stream is flushed and closed at the end of this statement, before the
    // permissions are changed; binary mode keeps the script's "\n" as written.
    std::ofstream(FileIn("zoraz"), std::ios::binary) << kOldProgram;
    fs::permissions(FileIn("zoraz"), static_cast<fs::perms>(kOldMode));
}

void InstallFolderTest::RecordFolder(const std::string& folder)
{
    RegKey key = RegKey::Create(HKEY_LOCAL_MACHINE, kInstallKey, nullptr);
    ASSERT_TRUE(key.IsOpen());
    ASSERT_TRUE(key.WriteString(kInstallPathValue, folder));
}

// Lists only the folder's direct entries; sorting makes comparisons independent of directory
// order.
std::vector<std::string> InstallFolderTest::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int ModeOf(const std::string& path)
{
    struct stat st;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits: a regular file with st_mode 0100750 gives 0750.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* out,
               int fileSizeLimit)
{
    QProcess process;
    // stdout and stderr arrive interleaved in one string.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A negative limit, the default -1, leaves the child's limits as inherited.
    if (fileSizeLimit >= 0) {
        // The modifier runs in the child between fork and exec, so only the child gets the limit.
        process.setChildProcessModifier([fileSizeLimit] {
            // Past the limit a write comes back short or fails, instead of the process being
            // killed by the signal.
            ::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are equal, so the child cannot raise its own limit again.
            struct rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    process.start(QString::fromStdString(program), args);
    // The timeout is 120000 ms; the killed child is reaped before returning.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *out = "(timed out)";
        return -1;
    }
    *out = process.readAll().toStdString();
    // A crash or kill also gives -1, like a timeout, so only `*out` tells them apart.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace zoraz::patch::test
