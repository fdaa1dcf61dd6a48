// zorazctl timelapse, run as a person runs it, on the virtual camera.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QProcess>
#include <QStringList>

#include "tests/timelapse/timelapse_fixture.h"

namespace timelapsetest {
namespace {

// Status stays -1 when the run does not finish within the wait or ends abnormally, so a zero
// status always means a normal exit.
struct Outcome {
    int status = -1;
    std::string output;
};

// Runs the built zorazctl with "timelapse" put in front of the given arguments. It blocks for at
// most 60 seconds; a timeout returns the default Outcome with no output.
Outcome Zorazctl(const QStringList& args)
{
    QProcess process;
    // Standard error is merged into standard output, so the refusal messages checked below are
    // found in the same text as the printed paths.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(zoraz::test::BinPath("zorazctl")), QStringList{"timelapse"} + args);
    Outcome run;
    if (!process.waitForFinished(60'000))
        return run;
    // A crash leaves the status at -1 but still keeps whatever was printed, for the failure
    // message.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll().toStdString();
    return run;
}

class ZorazctlTest : public TimeLapseTest {
protected:
    void SetUp() override
    {
        TimeLapseTest::SetUp();
        zoraz::clock::ClearTestClock();  // a separate process: real time only
    }
};

TEST_F(ZorazctlTest, PrintsEachPictureAsItIsWrittenAndStopsAfterTheCount)
{
    // The folder name holds a percent sequence and a space; the expected paths below contain the
    // same name literally, so the tool must pass it through unchanged.
    std::string folder = Folder("50%d shots");
    // With template "snap$1.$2" and format jpg, the expected names snap0.JPG and snap1.JPG show $1
    // as a counter from zero and $2 as the extension in upper case.
    Outcome run = Zorazctl({"--folder", QString::fromStdString(folder), "--interval", "1", "--count", "2", "--format",
                            "jpg", "--template", "snap$1.$2", "--stamp"});
    ASSERT_EQ(run.status, 0) << run.output;
    // Each path is printed on its own line, so the newline is part of the match.
    EXPECT_NE(run.output.find(folder + "/snap0.JPG\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(folder + "/snap1.JPG\n"), std::string::npos) << run.output;
    // Exactly two files: the run stops at the count and leaves nothing else in the folder.
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"snap0.JPG", "snap1.JPG"}));
    QImageReader reader(QString::fromStdString(folder + "/snap1.JPG"));
    // The format is read from the bytes, not from the .JPG suffix.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(320, 240));
}

TEST_F(ZorazctlTest, RefusesWhatCannotWorkWithAClearMessage)
{
    std::string folder = Folder("pics");
    // An empty template fails with exit status 1, and its message carries the E_PENDING code.
    Outcome run = Zorazctl({"--folder", QString::fromStdString(folder), "--template", "", "--count", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("E_PENDING"), std::string::npos) << run.output;
    // A folder that was never created also fails with status 1 and a readable message.
    run = Zorazctl({"--folder", QString::fromStdString(Path("missing")), "--count", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Cannot write pictures to"), std::string::npos) << run.output;
    // An unknown format and a missing --count end with status 64 instead of 1.
    run = Zorazctl({"--folder", QString::fromStdString(folder), "--format", "xyz", "--count", "1"});
    EXPECT_EQ(run.status, 64) << run.output;
    run = Zorazctl({"--folder", QString::fromStdString(folder)});
    EXPECT_EQ(run.status, 64) << run.output;
    // None of the refused runs wrote a picture into the folder.
    EXPECT_TRUE(Files(folder).empty());
}

}  // namespace
}  // namespace timelapsetest
