// FireEvent: which point an id goes to, what each base event calls, and what it returns.
#include "interfaces/event_names.h"
#include "tests/kernel/kernel_fixture.h"

namespace kerneltest {
namespace {

using Lines = std::vector<std::string>;

class EventDelivery : public KernelTest {};

TEST_F(EventDelivery, RoutesRegisteredIdsToEventSinksAndBaseIdsToBaseSubscribers)
{
    ComPtr<Recorder> events = Subscribe("e", IID_IZorazEventSink);
    ComPtr<Recorder> base = Subscribe("b", IID_IZorazBaseEvents);
    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    ComPtr<IModule> alpha = Module(CLSID_Alpha);
    journal_.Take();

    const char* name = "Some.Name";
    struct Case {
        LONG id;
        LONG_PTR param;
        Lines delivered;
    };
    const Case cases[] = {
        // The id is not looked up: any id above 0xFFFF goes to event sinks, cut to 32 bits.
        {65536, 7, {"e event 65536 7"}},
        {70000, -3, {"e event 70000 -3"}},
        {65536, static_cast<LONG_PTR>(0x100000005LL), {"e event 65536 5"}},
        {-1, 0, {"e event -1 0"}},
        {kEventIdBaseNewEvent, reinterpret_cast<LONG_PTR>(name), {"b new-event Some.Name"}},
        {kEventIdBaseRemoveEvent, reinterpret_cast<LONG_PTR>(name), {"b remove-event Some.Name"}},
        {kEventIdBaseNewModule, reinterpret_cast<LONG_PTR>(alpha.Get()), {"b new-module Kernel Test Alpha"}},
        {kEventIdBaseRemoveModule, reinterpret_cast<LONG_PTR>(alpha.Get()), {"b remove-module Kernel Test Alpha"}},
        // A base id with no base event calls nobody, yet the sink took the call.
        {5, 0, {}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kernel_->FireEvent(c.id, c.param), S_OK) << c.id;
        EXPECT_EQ(journal_.Take(), c.delivered) << c.id;
    }
    alpha = nullptr;
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Alpha), S_OK);
}

TEST_F(EventDelivery, AnnouncesRegistrationsAndRemovalsToBaseSubscribers)
{
    ComPtr<Recorder> base = Subscribe("b", IID_IZorazBaseEvents);
    LONG id = 0, endId = 0;
    ASSERT_EQ(kernel_->RegisterEvent(kEventAVMute, &id, &endId), S_OK);
    ASSERT_EQ(kernel_->UnregisterEvent(endId), S_OK);
    EXPECT_EQ(journal_.Take(), (Lines{"b new-event AV.Mute", "b remove-event AV.Mute"}));
}

TEST_F(EventDelivery, ReturnsTheResultOfTheLastInterfaceRequest)
{
    EXPECT_EQ(kernel_->FireEvent(65536, 0), OLE_E_NOCONNECTION);
    EXPECT_EQ(kernel_->FireEvent(kEventIdBaseNewEvent, reinterpret_cast<LONG_PTR>("X.Y")), OLE_E_NOCONNECTION);

    ComPtr<Recorder> first = Subscribe("1", IID_IZorazEventSink);
    ComPtr<Recorder> second = Subscribe("2", IID_IZorazEventSink);
    // A subscriber that no longer answers the interface is skipped; only the last one's
    // answer decides the result.
    second->answering = false;
    EXPECT_EQ(kernel_->FireEvent(65536, 1), E_NOINTERFACE);
    EXPECT_EQ(journal_.Take(), Lines{"1 event 65536 1"});
    second->answering = true;
    first->answering = false;
    EXPECT_EQ(kernel_->FireEvent(65536, 2), S_OK);
    EXPECT_EQ(journal_.Take(), Lines{"2 event 65536 2"});
    // Event sinks are not base subscribers.
    EXPECT_EQ(kernel_->FireEvent(kEventIdBaseNewModule, 0), OLE_E_NOCONNECTION);
}

}  // namespace
}  // namespace kerneltest
