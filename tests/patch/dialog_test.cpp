// The installer's window: its controls, the recorded folder, the folder browser and the two
// buttons; and a picture of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "patch/patch_dialog.h"
#include "tests/patch/patch_fixture.h"

namespace zoraz::patch::test {
namespace {

// Finds a dialog control by its object name, "control" followed by the id; id 1001 is found as
// "control1001". findChild gives nullptr when no child has that name.
template <typename T>
T* Control(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString("control%1").arg(id));
}

using DialogTest = InstallFolderTest;

// Ids 1 and 2 are Install and Cancel, 1000 the video check box, 1001 the path field and 1002
// Browse.
TEST_F(DialogTest, ShowsItsCaptionAndControls)
{
    PatchDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Wendlock Patch 1");
    EXPECT_EQ(Control<QPushButton>(dialog, 1)->text(), "Install");
    EXPECT_TRUE(Control<QPushButton>(dialog, 1)->isDefault());
    EXPECT_EQ(Control<QPushButton>(dialog, 2)->text(), "Cancel");
    EXPECT_EQ(Control<QCheckBox>(dialog, 1000)->text(), "Disable Video Module");
    EXPECT_FALSE(Control<QCheckBox>(dialog, 1000)->isChecked());
    EXPECT_EQ(Control<QPushButton>(dialog, 1002)->text(), "Browse");
    // Passes if any label has this text with the path field as its buddy.
    bool labelled = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labelled |= label->text() == "Installation Path:" && label->buddy() == Control<QLineEdit>(dialog, 1001);
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(dialog.windowIcon().isNull());
}

// Folder() is the folder the fixture records before each test.
TEST_F(DialogTest, StartsWithTheRecordedFolder)
{
    PatchDialog dialog;
    EXPECT_EQ(Control<QLineEdit>(dialog, 1001)->text().toStdString(), Folder());
}

// A 400-character folder name must reach the field unshortened.
TEST_F(DialogTest, LongRecordedFolderIsTakenWhole)
{
    const std::string folder = "/srv/" + std::string(400, 'z') + "/";
    RecordFolder(folder);
    PatchDialog dialog;
    EXPECT_EQ(Control<QLineEdit>(dialog, 1001)->text().toStdString(), folder);
}

TEST_F(DialogTest, StartsEmptyWithoutARecordedFolder)
{
    RecordFolder("");
    PatchDialog dialog;
    EXPECT_TRUE(Control<QLineEdit>(dialog, 1001)->text().isEmpty());
}

// What the folder browser answers, and what the path field shows after it.
struct BrowseCase {
    const char* name;
    QString answer;
    QString expected;
};

void PrintTo(const BrowseCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrowseTest : public InstallFolderTest, public ::testing::WithParamInterface<BrowseCase> {};

// The chooser is replaced, so the click calls the lambda, which checks that it is owned by the
// dialog and records the title. The field starts at "/before/" so that a cancelled answer shows
// what is kept.
TEST_P(BrowseTest, ChosenFolderEndsWithItsSeparator)
{
    PatchDialog dialog;
    dialog.SetPath("/before/");
    QString title;
    dialog.SetFolderChooser([&](QWidget* owner, const QString& asked) {
        EXPECT_EQ(owner, &dialog);
        title = asked;
        return GetParam().answer;
    });
    Control<QPushButton>(dialog, 1002)->click();
    EXPECT_EQ(title, "Select Tandrel software installation folder");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1001)->text(), GetParam().expected);
}

// The answer "/opt/zoraz" gains a trailing "/", while "/opt/zoraz/" and "/" stay as they are. An
// empty answer leaves "/before/" in the field.
INSTANTIATE_TEST_SUITE_P(Answers, BrowseTest,
                         ::testing::Values(BrowseCase{"WithoutSeparator", "/opt/zoraz", "/opt/zoraz/"},
                                           BrowseCase{"WithSeparator", "/opt/zoraz/", "/opt/zoraz/"},
                                           BrowseCase{"Root", "/", "/"},
                                           BrowseCase{"Cancelled", "", "/before/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Install reports one success message, marks the dialog patched, accepts and hides it, and
// replaces the old program file.
TEST_F(DialogTest, InstallRunsTheInstallationAndCloses)
{
    PutOldProgram();
    PatchDialog dialog;
    dialog.show();
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(messages_, std::vector<std::string>{"Zoraz.exe patched successfully"});
    EXPECT_TRUE(dialog.Patched());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(ReadFile(FileIn("zoraz")), kOldProgram);
}

// Without an old program and with the video box checked, both messages are shown and the dialog
// still closes, unpatched.
TEST_F(DialogTest, InstallClosesAfterAFailureToo)
{
    PatchDialog dialog;
    dialog.show();
    Control<QCheckBox>(dialog, 1000)->setChecked(true);
    Control<QPushButton>(dialog, 1)->click();
    EXPECT_EQ(messages_, (std::vector<std::string>{
                             "Cannot find Zoraz.exe. Make sure the software is properly installed",
                             "Video module not installed"}));
    EXPECT_FALSE(dialog.Patched());
    EXPECT_FALSE(dialog.isVisible());
}

// Cancel rejects the dialog with no message and leaves the old program as it was.
TEST_F(DialogTest, CancelChangesNothing)
{
    PutOldProgram();
    PatchDialog dialog;
    dialog.show();
    Control<QPushButton>(dialog, 2)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(ReadFile(FileIn("zoraz")), kOldProgram);
}

// Records a sample folder so the picture shows a filled path; the directory is created first and
// the test stops if it cannot be.
TEST_F(DialogTest, Screenshot)
{
    RecordFolder("/home/user/.local/lib/zoraz/");
    PatchDialog dialog;
    dialog.show();
    const QString folder = ZORAZ_SCREENSHOT_DIR;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/mendkit_dialog.png";
    ASSERT_TRUE(dialog.grab().save(file, "PNG"));
    EXPECT_TRUE(std::filesystem::exists(file.toStdString()));
}

}  // namespace
}  // namespace zoraz::patch::test
