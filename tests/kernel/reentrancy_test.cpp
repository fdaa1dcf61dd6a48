// Calls back into the kernel from inside deliveries, Initialize and Terminate.
#include <algorithm>
#include <utility>

#include "interfaces/event_names.h"
#include "tests/kernel/kernel_fixture.h"

namespace kerneltest {
namespace {

using Lines = std::vector<std::string>;

// Runs kernel calls from inside the kernel's own callbacks, using recorder `then` hooks and
// Journal.onStep during a delivery, an announcement, Initialize or Terminate. Each test then reads
// the journal to fix the order in which nested and outer work finish. Deliveries go to a snapshot
// of the subscribers taken when the event starts. A module or event being removed stays reachable
// until its announcement ends. Hooks are cleared at the end because their lambdas capture the
// test's locals by reference.
class Reentrancy : public KernelTest {};

TEST_F(Reentrancy, EventsFiredFromASinkAreDeliveredDepthFirst)
{
    ComPtr<Recorder> first = Subscribe("1", IID_IZorazEventSink);
    ComPtr<Recorder> second = Subscribe("2", IID_IZorazEventSink);
    // On its copy of the first event, sink 1 fires a second one. That event reaches both sinks
    // before sink 2 gets the first, so delivery is depth-first.
    first->then = [&](const std::string& what) {
        if (what == "event 65536 0") {
            EXPECT_EQ(kernel_->FireEvent(65537, 0), S_OK);
        }
    };
    ASSERT_EQ(kernel_->FireEvent(65536, 0), S_OK);
    EXPECT_EQ(journal_.Take(),
              (Lines{"1 event 65536 0", "1 event 65537 0", "2 event 65537 0", "2 event 65536 0"}));
    first->then = nullptr;
}

TEST_F(Reentrancy, SubscriptionsChangedDuringADeliveryTakeEffectWithTheNextEvent)
{
    ComPtr<IConnectionPoint> point = Point(IID_IZorazEventSink);
    DWORD firstCookie = 0, secondCookie = 0, lateCookie = 0;
    ComPtr<Recorder> first = Subscribe("1", IID_IZorazEventSink, &firstCookie);
    // Left unheld: the subscription is the recorder's only owner, so its destructor line shows
    // when the kernel lets it go.
    Subscribe("2", IID_IZorazEventSink, &secondCookie);  // held by its subscription only
    // Created but not advised here; it is added from inside the first delivery.
    ComPtr<Recorder> late = Recorder::Make("late", &journal_);
    bool done = false;
    first->then = [&](const std::string&) {
        // Makes the changes only on the first call.
        if (std::exchange(done, true))
            return;
        // Drop the second sink and ourselves, and add another.
        EXPECT_EQ(point->Unadvise(secondCookie), S_OK);
        EXPECT_EQ(point->Unadvise(firstCookie), S_OK);
        EXPECT_EQ(point->Advise(late->Identity(), &lateCookie), S_OK);
    };
    first = nullptr;  // only the subscription holds it: the delivery's snapshot keeps it alive

    ASSERT_EQ(kernel_->FireEvent(65536, 1), S_OK);
    // Both were in the snapshot; both are gone once the delivery no longer needs them.
    Lines lines = journal_.Take();
    // Sink 2 still gets the event from the snapshot although it was unadvised before its turn; the
    // late sink is not called.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"1 event 65536 1", "2 event 65536 1"}));
    // Which recorder goes first is not fixed, so the two destruction lines are compared sorted.
    std::sort(lines.begin() + 2, lines.end());
    EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), (Lines{"1 destroyed", "2 destroyed"}));

    ASSERT_EQ(kernel_->FireEvent(65536, 2), S_OK);
    EXPECT_EQ(journal_.Take(), Lines{"late event 65536 2"});
}

TEST_F(Reentrancy, TheLastOutsideReferenceToTheKernelMayGoDuringARemoval)
{
    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    // The returned ComPtr is a temporary, so after this line only the kernel holds the recorder; a
    // raw pointer is kept to set its hook.
    Recorder* sink = Subscribe("s", IID_IZorazBaseEvents).Get();  // held by the kernel alone
    sink->then = [&](const std::string& what) {
        if (what == "remove-module Kernel Test Alpha")
            kernel_ = nullptr;
    };
    journal_.Take();
    // Alpha's Terminate then gives back the kernel's last reference; the removal still ends
    // cleanly before the kernel goes, taking its subscription with it.
    IZorazKernel* kernel = kernel_.Get();
    EXPECT_EQ(kernel->RemoveModule(CLSID_Alpha), S_OK);
    EXPECT_EQ(journal_.Take(), (Lines{"s remove-module Kernel Test Alpha", "Alpha.Terminate", "Alpha.Destroy",
                                      "s destroyed"}));
}

TEST_F(Reentrancy, AModuleRemovedDuringItsAnnouncementLivesUntilTheAnnouncementEnds)
{
    ComPtr<Recorder> remover = Subscribe("r", IID_IZorazBaseEvents);
    ComPtr<Recorder> after = Subscribe("a", IID_IZorazBaseEvents);
    // Alpha's removal nests inside its own new-module announcement. It is announced to both sinks
    // and terminated, then the outer announcement reaches sink a, and Destroy waits until that
    // ends.
    remover->then = [&](const std::string& what) {
        if (what == "new-module Kernel Test Alpha") {
            EXPECT_EQ(kernel_->RemoveModule(CLSID_Alpha), S_OK);
        }
    };
    // The sink after the remover still reads the module's name through the announced pointer.
    EXPECT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    EXPECT_EQ(journal_.Take(), (Lines{"Alpha.Initialize", "r new-module Kernel Test Alpha",
                                      "r remove-module Kernel Test Alpha", "a remove-module Kernel Test Alpha",
                                      "Alpha.Terminate", "a new-module Kernel Test Alpha", "Alpha.Destroy"}));
    EXPECT_FALSE(Module(CLSID_Alpha));
    remover->then = nullptr;
}

TEST_F(Reentrancy, SubscribersMayUseTheRegistryWhileAModuleIsRemoved)
{
    ComPtr<Recorder> sink = Subscribe("s", IID_IZorazBaseEvents);
    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    ASSERT_EQ(kernel_->AddModule(CLSID_Gamma), S_OK);
    journal_.Take();
    sink->then = [&](const std::string& what) {
        if (what != "remove-module Kernel Test Gamma")
            return;
        // Still loaded and whole while it is announced ...
        ComPtr<IUnknown> marker;
        // During its own removal announcement, Gamma still answers the search and GetModule.
        EXPECT_EQ(kernel_->FindModuleInterface(IID_IKernelTestMarker, marker.PutVoid()), S_OK);
        EXPECT_TRUE(Module(CLSID_Gamma));
        // ... but a second removal of it is refused ...
        EXPECT_EQ(kernel_->RemoveModule(CLSID_Gamma), E_FAIL);
        // ... and other modules come and go as usual.
        EXPECT_EQ(kernel_->RemoveModule(CLSID_Alpha), S_OK);
        EXPECT_EQ(kernel_->AddModule(CLSID_Beta), S_OK);
    };
    // Gamma's Terminate and Destroy come only after the hook's removal of Alpha and addition of
    // Beta have finished.
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Gamma), S_OK);
    sink->then = nullptr;
    EXPECT_EQ(journal_.Take(), (Lines{"s remove-module Kernel Test Gamma", "s remove-module Kernel Test Alpha",
                                      "Alpha.Terminate", "Alpha.Destroy", "Beta.Initialize",
                                      "s new-module Kernel Test Beta", "Gamma.Terminate", "Gamma.Destroy"}));
    EXPECT_EQ(LoadedNames(), Lines{"Kernel Test Beta"});
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Beta), S_OK);
}

TEST_F(Reentrancy, AModuleMayLoadItsDependenciesFromInitialize)
{
    ComPtr<Recorder> sink = Subscribe("s", IID_IZorazBaseEvents);
    journal_.onStep = [&](const std::string& module, Step step, IModule*, IZorazKernel* kernel) {
        if (module == "Alpha" && step == Step::Initialize) {
            // Adding Alpha from its own Initialize returns S_OK with no second Initialize, because
            // its slot is already taken.
            EXPECT_EQ(kernel->AddModule(CLSID_Alpha), S_OK);  // itself: loaded already
            EXPECT_EQ(kernel->AddModule(CLSID_Beta), S_OK);
            EXPECT_EQ(kernel->AddModule(CLSID_Failing), kFailingInitializeResult);
        }
        if (module == "Alpha" && step == Step::Terminate) {
            EXPECT_EQ(kernel->RemoveModule(CLSID_Beta), S_OK);
        }
    };
    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    // Beta is announced inside Alpha's Initialize. Alpha is announced only after its Initialize
    // returns, so its line comes last.
    EXPECT_EQ(journal_.Take(),
              (Lines{"Alpha.Initialize", "Beta.Initialize", "s new-module Kernel Test Beta", "Failing.Initialize",
                     "Failing.Terminate", "Failing.Destroy", "s new-module Kernel Test Alpha"}));
    // Alpha took slot 0 before its Initialize ran.
    EXPECT_EQ(LoadedNames(), (Lines{"Kernel Test Alpha", "Kernel Test Beta"}));

    ASSERT_EQ(kernel_->RemoveModule(CLSID_Alpha), S_OK);
    // Beta's removal nests inside Alpha's Terminate, and Alpha's Destroy follows it.
    EXPECT_EQ(journal_.Take(),
              (Lines{"s remove-module Kernel Test Alpha", "Alpha.Terminate", "s remove-module Kernel Test Beta",
                     "Beta.Terminate", "Beta.Destroy", "Alpha.Destroy"}));
    journal_.onStep = nullptr;
}

TEST_F(Reentrancy, AModuleThatRemovesItselfDuringAFailingInitializeIsTerminatedOnce)
{
    journal_.onStep = [&](const std::string& module, Step step, IModule*, IZorazKernel* kernel) {
        if (module == "Failing" && step == Step::Initialize) {
            // The module removes itself while its Initialize is still running, and that nested
            // removal reports S_OK.
            EXPECT_EQ(kernel->RemoveModule(CLSID_Failing), S_OK);
        }
    };
    EXPECT_EQ(kernel_->AddModule(CLSID_Failing), kFailingInitializeResult);
    // Terminate shows once, although both the nested removal and the failed Initialize end the
    // module.
    EXPECT_EQ(journal_.Take(), (Lines{"Failing.Initialize", "Failing.Terminate", "Failing.Destroy"}));
    journal_.onStep = nullptr;
}

TEST_F(Reentrancy, TheEventTableMayChangeWhileItsChangesAreAnnounced)
{
    ComPtr<Recorder> sink = Subscribe("s", IID_IZorazBaseEvents);
    LONG grown[12] = {};
    sink->then = [&](const std::string& what) {
        if (what == "new-event Busy.Event") {
            // Grow the table under the announcement, then take the announced event away.
            for (LONG& id : grown) {
                EXPECT_EQ(kernel_->RegisterEvent("Grown.Event", &id, nullptr), S_OK);
            }
            LONG busy = 0;
            // The event being announced can already be found by name and can be unregistered
            // inside its own announcement.
            EXPECT_EQ(kernel_->GetEventId("Busy.Event", &busy, nullptr), S_OK);
            EXPECT_EQ(kernel_->UnregisterEvent(busy), S_OK);
        }
        if (what == "remove-event Doomed.Event") {
            // Still there while its removal is announced.
            LONG doomed = 0;
            EXPECT_EQ(kernel_->GetEventId("Doomed.Event", &doomed, nullptr), S_OK);
            LONG more = 0;
            EXPECT_EQ(kernel_->RegisterEvent("During.Removal", &more, nullptr), S_OK);
        }
    };
    LONG busy = 0, doomed = 0, id = 0;
    ASSERT_EQ(kernel_->RegisterEvent("Doomed.Event", &doomed, nullptr), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent("Busy.Event", &busy, nullptr), S_OK);
    // Busy gets 65537 and the twelve nested events take 65538 through 65549, so grown[11] is
    // 65549. Busy's lookup fails because it was unregistered.
    EXPECT_EQ(busy, 65537);
    EXPECT_EQ(kernel_->GetEventId("Busy.Event", &id, nullptr), E_FAIL);
    EXPECT_EQ(grown[11], 65549);

    ASSERT_EQ(kernel_->UnregisterEvent(doomed), S_OK);
    EXPECT_EQ(kernel_->GetEventId("Doomed.Event", &id, nullptr), E_FAIL);
    EXPECT_EQ(kernel_->GetEventId("During.Removal", &id, nullptr), S_OK);
    // During.Removal gets 65550, so the id 65537 that Busy freed is not handed out again.
    EXPECT_EQ(id, 65550);
    sink->then = nullptr;
}

TEST_F(Reentrancy, AnEventRemovedTwiceFromInsideItsOwnRemovalIsRemovedOnce)
{
    ComPtr<Recorder> sink = Subscribe("s", IID_IZorazBaseEvents);
    LONG id = 0, other = 0;
    ASSERT_EQ(kernel_->RegisterEvent("Twice.Event", &id, nullptr), S_OK);
    ASSERT_EQ(kernel_->RegisterEvent("Other.Event", &other, nullptr), S_OK);
    // Counts the announcements so the nested removal runs only once.
    int nested = 0;
    sink->then = [&](const std::string& what) {
        if (what == "remove-event Twice.Event" && nested++ == 0) {
            EXPECT_EQ(kernel_->UnregisterEvent(id), S_OK);
        }
    };
    // The nested call inside the announcement also returns S_OK, yet the event is removed once; a
    // third attempt finds nothing.
    EXPECT_EQ(kernel_->UnregisterEvent(id), S_OK);
    EXPECT_EQ(kernel_->UnregisterEvent(id), E_FAIL);
    // The other event was not touched.
    LONG found = 0;
    EXPECT_EQ(kernel_->GetEventId("Other.Event", &found, nullptr), S_OK);
    EXPECT_EQ(found, other);
    sink->then = nullptr;
}

}  // namespace
}  // namespace kerneltest
