// Help: F1 shows the installed help pages in the program's own window, whose links, pictures
// and back and forward buttons work; web addresses go to the browser; pages that cannot be
// found are told, with the folders searched.
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest/QTest>

#include "tests/zoraz/program_fixture.h"
#include "zoraz/app/help.h"
#include "zoraz/app/help_window.h"

namespace zoraz::test {
namespace {

class HelpWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(StartSim(SimIn("remote")));
        RegisterProduct();
        ASSERT_TRUE(StartProgram()) << Told();
    }

    void TearDown() override
    {
        app::SetHelpFolders({});
        ProgramTest::TearDown();
    }

    static QString Page(const app::HelpWindow& help) { return help.browser()->source().fileName(); }

    // A click on a link of the page shown, as the browser reports it.
    static void FollowLink(app::HelpWindow& help, const QString& href)
    {
        emit help.browser()->anchorClicked(QUrl(href));
    }
};

TEST_F(HelpWindowTest, F1ShowsTheContentsPageInTheProgramsOwnWindow)
{
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(&Window(), Qt::Key_F1);
    app::HelpWindow* help = Window().helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->browser()->source().isLocalFile());
    EXPECT_TRUE(help->browser()->source().toLocalFile().endsWith("/help/index.html"));
    EXPECT_EQ(help->windowTitle(), "Zoraz Help");
    EXPECT_TRUE(help->browser()->toPlainText().contains("Getting started"));
    EXPECT_TRUE(opened.empty()) << "no browser is needed";
    EXPECT_FALSE(help->backButton()->isEnabled());

    // The page's pictures are found beside it.
    const QVariant icon = help->browser()->loadResource(QTextDocument::ImageResource, QUrl("images/icon.png"));
    EXPECT_TRUE(icon.isValid() && !icon.toByteArray().isEmpty());

    // A second F1 brings the same window forward rather than opening another.
    Window().showHelp();
    EXPECT_EQ(Window().helpWindow(), help);
}

TEST_F(HelpWindowTest, LinksAreFollowedAndBackAndForwardReturn)
{
    Window().showHelp();
    app::HelpWindow& help = *Window().helpWindow();
    FollowLink(help, "getting-started.html");
    EXPECT_EQ(Page(help), "getting-started.html");
    EXPECT_EQ(help.windowTitle(), QString::fromUtf8("Getting started \u2013 Zoraz Help"));
    ASSERT_TRUE(help.backButton()->isEnabled());

    FollowLink(help, "modules.html");
    EXPECT_EQ(Page(help), "modules.html");
    help.backButton()->click();
    EXPECT_EQ(Page(help), "getting-started.html");
    help.backButton()->click();
    EXPECT_EQ(Page(help), "index.html");
    EXPECT_FALSE(help.backButton()->isEnabled());
    ASSERT_TRUE(help.forwardButton()->isEnabled());
    help.forwardButton()->click();
    EXPECT_EQ(Page(help), "getting-started.html");

    help.contentsButton()->click();
    EXPECT_EQ(Page(help), "index.html");
    QTest::qWait(50);
    Screenshot(&help, "help-window");

    // An address on the web leaves the help where it is and goes to the browser.
    FollowLink(help, "https://www.korvane.example/zoraz");
    EXPECT_EQ(Page(help), "index.html");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().toString(), "https://www.korvane.example/zoraz");
}

TEST_F(HelpWindowTest, MissingPagesAreToldWithTheFoldersSearched)
{
    const QStringList folders{env.Root().c_str() + QString("/nowhere/help"), "/opt/zoraz/help"};
    app::SetHelpFolders(folders);
    Window().showHelp();
    EXPECT_EQ(Window().helpWindow(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, "The help pages cannot be found. They were looked for in:\n" +
                                      folders[0].toStdString() + "\n/opt/zoraz/help");
}

}  // namespace
}  // namespace zoraz::test
