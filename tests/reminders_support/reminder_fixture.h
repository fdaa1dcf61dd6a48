// ReminderTest: the reminder modules' test fixture. A private registry with the real kernel, the
// real timer module, a voice (RecordingSpeech.so, or the real speech server for tests that
// listen to the audio) and the reminder under test, all loaded through the kernel as the program
// loads them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/kernel.h"
#include "interfaces/timer.h"
#include "platform/com/comptr.h"
#include "tests/support/test_env.h"

namespace remindertest {

enum class Voice {
    Recording,  // exact texts, no audio
    Real,       // the speech server: utterances become WAV files under ZORAZ_AUDIO_OUT
};

// Whether a server has been built.
bool ServerBuilt(const char* name);

class ReminderTest : public ::testing::Test {
protected:
    ~ReminderTest() override;

    // Registers the kernel, the timer server, the voice and `moduleServer`. Fails the test when
    // a step fails.
    void Register(const char* moduleServer, Voice voice = Voice::Recording);
    // Creates a fresh kernel (the previous one, if any, is shut down first).
    void StartKernel();
    // Removes every loaded module (each one's Terminate runs) and releases the kernel.
    void StopKernel();

    HRESULT Load(const CLSID& clsid) { return kernel_->AddModule(clsid); }
    HRESULT Unload(const CLSID& clsid) { return kernel_->RemoveModule(clsid); }
    template <class T>
    ComPtr<T> Find()
    {
        ComPtr<T> found;
        kernel_->FindModuleInterface(IidOf<T>, found.PutVoid());
        return found;
    }

    // A one-shot timer `seconds` from now (local time), with references 1; its id.
    ULONG AddTimer(double seconds);
    // The timer's references, or -1 when it does not exist.
    long TimerReferences(ULONG id);
    bool TimerExists(ULONG id) { return TimerReferences(id) >= 0; }
    TimerRecord GetTimer(ULONG id);

    // Delivers "Timer.Expire" for `timerId` through the kernel, as the timer module does.
    void FireExpire(ULONG timerId);

    // What the recording voice was asked to say, in order (UTF-8), and forgets it.
    std::vector<std::string> TakeSpoken();

    // Every object the program's property frame would show, as the kernel collects them.
    std::vector<ComPtr<IUnknown>> FrameObjects();

    zoraz::test::TestEnvironment env_;
    ComPtr<IZorazKernel> kernel_;
};

}  // namespace remindertest
