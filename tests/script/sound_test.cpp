// The script's sound commands: what reaches the sound output, and real playback captured as WAV
// files through ZORAZ_AUDIO_OUT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/script/recording_device.h"
#include "tests/script/recording_sound.h"
#include "tests/script/wave_file.h"
#include "tests/support/test_env.h"
#include "zoraz/script/script_interpreter.h"

namespace zoraz::script {
namespace {

using Calls = std::vector<std::string>;

// Members are built in declaration order, so output comes before sound, which is given it, and
// device, status and sound come before interpreter, which is given all three; reordering them
// would hand unbuilt objects to a constructor.
class SoundCommands : public ::testing::Test {
protected:
    LONG Interpret(const std::string& line) { return interpreter.Interpret(line); }
    std::string File(const std::string& name, const std::string& content)
    {
        const std::string path = env.Root() + "/" + name;
        // Binary mode writes the bytes exactly as given, so the loaded image later shows up in the
        // calls character for character.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    test::TestEnvironment env;
    test::RecordingDevice device;
    ZORAZ_STATUS status{};
    test::RecordingSound output;
    SoundPlayer sound{output};
    ScriptInterpreter interpreter{&device, status, sound};
};

TEST_F(SoundCommands, PlaySoundBeforeAnyUsePlaysNothing)
{
    EXPECT_EQ(Interpret("play sound"), 0);
    EXPECT_EQ(Interpret("playtoend sound"), 0);
    // Before any use there is nothing to play, so not even a StopAll() reaches the output,
    // although both lines still return 0.
    EXPECT_EQ(output.calls, Calls{});
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(SoundCommands, UseLoadsTheWholeFileAndPlaysItFromMemory)
{
    const std::string path = File("Chime.wav", "RIFF-image");
    EXPECT_EQ(Interpret("use \"" + path + "\""), 0);
    EXPECT_EQ(Interpret("play sound"), 0);
    EXPECT_EQ(Interpret("PLAYTOEND SOUND"), 0);
    EXPECT_EQ(Interpret("play stop"), 0);
    // The first StopAll() comes from use itself, each play first stops everything and then plays
    // the stored bytes from memory, and play stop adds a last StopAll(); keywords match in any
    // case.
    EXPECT_EQ(output.calls, (Calls{"StopAll()", "StopAll()", "PlayMemory(RIFF-image)", "StopAll()",
                                   "PlayMemoryToEnd(RIFF-image)", "StopAll()"}));
}

TEST_F(SoundCommands, AFailedUseForgetsThePreviousImage)
{
    EXPECT_EQ(Interpret("use \"" + File("a.wav", "first") + "\""), 0);
    EXPECT_TRUE(sound.IsLoaded());
    // A use that cannot load returns 0 but unloads the earlier image, and a folder path is treated
    // the same as a missing file.
    EXPECT_EQ(Interpret("use \"" + env.Root() + "/missing.wav\""), 0);
    EXPECT_FALSE(sound.IsLoaded());
    EXPECT_EQ(Interpret("use \"" + env.Root() + "\""), 0);  // a folder is not a sound
    EXPECT_FALSE(sound.IsLoaded());
    // Clearing the earlier StopAll() calls leaves only what play adds, which must be nothing at
    // all once no image is loaded.
    output.calls.clear();
    EXPECT_EQ(Interpret("play sound"), 0);
    EXPECT_EQ(output.calls, Calls{});
}

TEST_F(SoundCommands, FileNamesKeepTheirCase)
{
    EXPECT_EQ(Interpret("Play \"/Sounds/Hello World.wav\""), -2);  // a space splits the name
    // Words after the closing quote and a trailing semicolon are ignored, and empty quotes still
    // reach PlayFile with an empty name.
    EXPECT_EQ(Interpret("Play \"/Sounds/Hello.WAV\" and more"), 0);
    EXPECT_EQ(Interpret("playtoend \"/Sounds/Bye.wav\";"), 0);
    EXPECT_EQ(Interpret("play \"\""), 0);
    EXPECT_EQ(output.calls, (Calls{"StopAll()", "PlayFile(/Sounds/Hello.WAV)", "StopAll()",
                                   "PlayFileToEnd(/Sounds/Bye.wav)", "StopAll()", "PlayFile()"}));
}

TEST_F(SoundCommands, ArgumentsThatAreNotListedAreSyntaxErrors)
{
    for (const char* line : {"use", "use sound", "use x.wav", "use \"", "use \"x.wav", "play",
                             "play x.wav", "play loud", "playtoend", "playtoend stop",
                             "playtoend x.wav"}) {
        // Every one of these returns -2 and the loop as a whole sends nothing to the output.
        EXPECT_EQ(Interpret(line), -2) << line;
    }
    EXPECT_EQ(output.calls, Calls{});
}

// The real sound output: with ZORAZ_AUDIO_OUT set, each sound becomes a numbered WAV file.
TEST(SoundPlayback, ScriptSoundsAreCapturedAsWaveFiles)
{
    test::TestEnvironment env;
    const std::string path = env.Root() + "/Tone.WAV";
    test::WriteToneWave(path);
    test::RecordingDevice device;
    ZORAZ_STATUS status{};
    // This is the default SoundPlayer rather than the recording one, so each sound lands as a file
    // in env.AudioOut().
    SoundPlayer sound;
    ScriptInterpreter interpreter(&device, status, sound);

    EXPECT_EQ(interpreter.Interpret("playtoend \"" + path + "\""), 0);
    EXPECT_EQ(interpreter.Interpret("use \"" + path + "\""), 0);
    ASSERT_TRUE(sound.IsLoaded());
    EXPECT_EQ(interpreter.Interpret("playtoend sound"), 0);

    for (const char* name : {"0001.wav", "0002.wav"}) {
        const std::string captured = env.AudioOut() + "/" + name;
        ASSERT_TRUE(std::filesystem::exists(captured)) << name;
        std::ifstream in(captured, std::ios::binary);
        std::string head(12, '\0');
        in.read(head.data(), 12);
        EXPECT_EQ(head.substr(0, 4), "RIFF");
        EXPECT_EQ(head.substr(8, 4), "WAVE");
        // WriteToneWave's header is 12 + 24 + 8 = 44 bytes, so a larger file holds at least some
        // sample data.
        EXPECT_GT(std::filesystem::file_size(captured), 44u);
    }
    // Only the two playtoend lines make files; use itself plays nothing.
    EXPECT_FALSE(std::filesystem::exists(env.AudioOut() + "/0003.wav"));
}

}  // namespace
}  // namespace zoraz::script
