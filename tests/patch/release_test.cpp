// The updated main program's release: the same windows, telling version 1.1.0.1. Linked with
// the 1.1 release description, as the zoraz-1.1 program is.
#include <gtest/gtest.h>

#include <QLabel>

#include "tests/patch/patch_fixture.h"
#include "tests/support/test_env.h"
#include "zoraz/app/about_dialog.h"

namespace zoraz::patch::test {
namespace {

using ::zoraz::test::BinPath;

TEST(ReleaseTest, AboutBoxShowsTheUpdatedVersion)
{
    app::AboutDialog about(nullptr);
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Zoraz Version 1.1.0.1")) << texts.join(" | ").toStdString();
}

TEST(ReleaseTest, EachProgramTellsItsVersion)
{
    std::string out;
    EXPECT_EQ(RunProgram(BinPath("zoraz"), {"--version"}, &out), 0);
    EXPECT_EQ(out, "Zoraz 1.0.0.0\n");
    EXPECT_EQ(RunProgram(BinPath("zoraz-1.1"), {"--version"}, &out), 0);
    EXPECT_EQ(out, "Zoraz 1.1.0.1\n");
}

}  // namespace
}  // namespace zoraz::patch::test
