// A temporary installation folder with an old main program in it, a private registry that
// records the folder, and every message box answered and remembered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/test_env.h"

namespace zoraz::patch::test {

// The old main program: a shell script, so a test can show that it still runs.
inline constexpr const char* kOldProgram = "#!/bin/sh\necho old program\n";
inline constexpr mode_t kOldMode = 0750;

class InstallFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The installation folder, with its trailing '/'.
    const std::string& Folder() const { return folder_; }
    std::string FileIn(const std::string& name) const { return folder_ + name; }
    // Writes the old main program ("zoraz") with kOldMode.
    void PutOldProgram() const;
    // Records `folder` as the installation folder in the local-machine hive.
    static void RecordFolder(const std::string& folder);
    // The names in the folder, sorted (temporary files included).
    std::vector<std::string> Names() const;

    // The texts of the message boxes shown so far, and their captions.
    std::vector<std::string> messages_;
    std::vector<std::string> captions_;

private:
    ::zoraz::test::TestEnvironment env_;
    std::string folder_;
};

std::string ReadFile(const std::string& path);
// The permission bits of `path`, or -1 when it does not exist.
int ModeOf(const std::string& path);
// Runs a program with arguments; returns its exit status and puts what it printed in `*out`.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* out,
               int fileSizeLimit = -1);

}  // namespace zoraz::patch::test
