// The control tests' fixture.
#include "tests/control/link_fixture.h"

#include "platform/com/runtime.h"

namespace controltest {

// An ASSERT failure here stops the test before its body runs. The kernel server is registered only
// in kernel builds.
void LinkTest::SetUp()
{
#ifdef ZORAZ_TEST_THROUGH_KERNEL
    ASSERT_EQ(zoraz::test::RegisterServer("Hubcore.so"), S_OK);
#endif
    ASSERT_EQ(zoraz::test::RegisterServer("Linkwell.so"), S_OK);
}

void LinkTest::TearDown() { UnloadLink(); }

HRESULT LinkTest::LoadLink()
{
    // Clearing first means a failed load never leaves an earlier device in place.
    device_ = nullptr;
#ifdef ZORAZ_TEST_THROUGH_KERNEL
    // The kernel is created once and reused by later loads until UnloadLink releases it.
    if (!kernel_) {
        const HRESULT hr =
            CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, kernel_.PutVoid());
        if (FAILED(hr))
            return hr;
    }
    const HRESULT hr = kernel_->AddModule(CLSID_Control);
    if (FAILED(hr))
        return hr;
    return kernel_->FindModuleInterface(IID_IZorazDevice, device_.PutVoid());
#else
    // Without the kernel in this tree, the module is created and initialised directly.
    HRESULT hr = CoCreateInstance(CLSID_Control, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazDevice, device_.PutVoid());
    if (FAILED(hr))
        return hr;
    // On an Initialize failure device_ is dropped, so UnloadLink never calls Terminate on a
    // half-initialised module.
    hr = device_->Initialize(nullptr);
    if (FAILED(hr))
        device_ = nullptr;
    return hr;
#endif
}

void LinkTest::UnloadLink()
{
#ifdef ZORAZ_TEST_THROUGH_KERNEL
    // The device reference is released before the module is removed.
    device_ = nullptr;
    if (kernel_)
        kernel_->RemoveModule(CLSID_Control);
    kernel_ = nullptr;
#else
    if (device_)
        device_->Terminate();
    device_ = nullptr;
#endif
}

void LinkTest::ReloadLink()
{
#ifdef ZORAZ_TEST_THROUGH_KERNEL
    // Unlike UnloadLink, this branch keeps kernel_, so only the module is removed and added again.
    device_ = nullptr;
    if (kernel_)
        kernel_->RemoveModule(CLSID_Control);
#else
    UnloadLink();
#endif
    ASSERT_EQ(LoadLink(), S_OK);
}

std::string Describe(const ZORAZ_STATUS& s)
{
    return "mode " + std::to_string(s.mode) + ", A " + std::to_string(s.stateBitsA) + ", video " +
           std::to_string(s.videoChannel) + ", control " + std::to_string(s.controlChannel) + ", B " +
           std::to_string(s.stateFieldB) + ", f1.7 " + std::to_string(s.flag1_7) + ", f1.6 " +
           std::to_string(s.flag1_6) + ", active " + std::to_string(s.robotActive) + ", lock " +
           std::to_string(s.armLocked) + ", f0.0 " + std::to_string(s.flag0_0) + ", f0.1 " +
           std::to_string(s.flag0_1) + ", failed " + std::to_string(s.readFailed);
}

ComPtr<IZorazCommandBatch> NewBatch(IZorazDevice* device)
{
    ComPtr<IZorazCommandBatch> batch;
    // EXPECT records the failure but still returns, so the batch may be null.
    EXPECT_EQ(device->CreateCommandBatch(batch.Put()), S_OK);
    return batch;
}

}  // namespace controltest
