// ReminderModuleTest<Kind>: a reminder module loaded through the real kernel, for the tests of
// one module and for the cases every reminder shares (reminder_module_cases.h). `Kind` names
// the module for the tests:
//   using Interface = ...;                          // the module interface
//   static constexpr const char* kServer;           // "Dosely.so"
//   static constexpr const char* kSettingsKey;      // its settings key under HKEY_CURRENT_USER
//   static const CLSID& ClassId();
#pragma once

#include <string>

#include "interfaces/module.h"
#include "tests/reminders_support/reminder_fixture.h"

namespace remindertest {

template <class Kind>
class ReminderModuleTest : public ReminderTest {
public:
    static std::string SettingsKey() { return Kind::kSettingsKey; }

protected:
    void SetUp() override { Start(); }
    void TearDown() override { module_.Reset(); }

    // Registers the servers, once.
    void RegisterOnce(Voice voice = Voice::Recording)
    {
        if (!registered_)
            Register(Kind::kServer, voice);
        registered_ = true;
    }

    // Registers the servers (once) and loads the module on a fresh kernel.
    void Start(Voice voice = Voice::Recording)
    {
        module_.Reset();
        RegisterOnce(voice);
        StartKernel();
        ASSERT_EQ(Load(Kind::ClassId()), S_OK);
        module_ = Find<typename Kind::Interface>();
        ASSERT_TRUE(module_);
    }

    // Stops the kernel (the module writes its settings and list) and starts it again.
    void Restart()
    {
        module_.Reset();
        StopKernel();
        Start();
    }

    std::string DataFile()
    {
        char path[kZorazPathSize] = {};
        EXPECT_EQ(module_->GetDataFile(path), S_OK);
        return path;
    }

    ComPtr<typename Kind::Interface> module_;
    bool registered_ = false;
};

// `Fixture` with the real speech server in place of the recording voice, so utterances become
// WAV files under ZORAZ_AUDIO_OUT; its tests are skipped when the speech server is not built.
template <class Fixture>
class WithRealVoice : public Fixture {
protected:
    void SetUp() override
    {
        if (!ServerBuilt("Sayfold.so"))
            GTEST_SKIP() << "needs the speech server";
        this->Start(Voice::Real);
    }
};

}  // namespace remindertest
