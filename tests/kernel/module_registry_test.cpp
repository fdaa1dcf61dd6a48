// The module registry through the real runtime: loading, slots, lookups, pages, listings.
#include <algorithm>

#include "framework/registry_names.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"
#include "platform/registry/regkey.h"
#include "tests/kernel/kernel_fixture.h"

namespace kerneltest {
namespace {

using Lines = std::vector<std::string>;

// Exercises the kernel's module registry through the real runtime. Each test loads modules by
// class id, reads the journal for the ordered Initialize, announcement, Terminate and Destroy
// lines, and checks lookups, slot reuse, enumerators, property pages and the installed-module
// list. Journal.Take reads and clears, so each expectation covers only what happened since the
// previous Take. Tests call it bare to drop lines they do not check. Tests also null their module
// references before removing a module, so its Destroy line follows its Terminate.
class ModuleRegistry : public KernelTest {};

TEST_F(ModuleRegistry, LoadsAModuleOnceAndAnnouncesItAfterInitialize)
{
    // Advised at the base-events point only, so the journal gets module announcements but no event
    // deliveries.
    ComPtr<Recorder> sink = Subscribe("s", IID_IZorazBaseEvents);
    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    // A second add of a loaded class still returns S_OK, but it runs no second Initialize and
    // makes no second announcement, as the Take below shows.
    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    EXPECT_EQ(journal_.Take(), (Lines{"Alpha.Initialize", "s new-module Kernel Test Alpha"}));
    EXPECT_EQ(LoadedNames(), (Lines{"Kernel Test Alpha"}));

    ComPtr<IModule> byClass = Module(CLSID_Alpha);
    ComPtr<IModule> byInterface;
    ASSERT_EQ(kernel_->FindModuleInterface(IID_IModule, byInterface.PutVoid()), S_OK);
    EXPECT_EQ(byClass, byInterface);
    // Both references go before the removal, so the slot holds the last reference and Destroy
    // lands right after Terminate.
    byClass = nullptr;
    byInterface = nullptr;

    // Announced while whole, then terminated; the last reference goes with the slot.
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Alpha), S_OK);
    EXPECT_EQ(journal_.Take(), (Lines{"s remove-module Kernel Test Alpha", "Alpha.Terminate", "Alpha.Destroy"}));
    // A class that is no longer loaded gives E_FAIL, and the lookup after it finds nothing.
    EXPECT_EQ(kernel_->RemoveModule(CLSID_Alpha), E_FAIL);
    EXPECT_FALSE(Module(CLSID_Alpha));
}

TEST_F(ModuleRegistry, ReturnsCreationFailuresAsTheyAre)
{
    // A class id with no registration at all; the runtime's REGDB_E_CLASSNOTREG is returned
    // unchanged.
    constexpr CLSID kNotInstalled = KERNEL_TEST_GUID(0x7F);
    EXPECT_EQ(kernel_->AddModule(kNotInstalled), REGDB_E_CLASSNOTREG);
    // The kernel's own class is creatable but is no module.
    EXPECT_EQ(kernel_->AddModule(CLSID_ZorazKernel), E_NOINTERFACE);
    // Registered, but its server file is gone.
    RegKey server = RegKey::Open(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(CLSID_Pageless) + "\\InProcServer32");
    // Points Pageless's server entry at a file that does not exist under the test root, so
    // creation fails in loading rather than in the class lookup.
    ASSERT_TRUE(server.WriteString("", env_.Root() + "/missing.so"));
    EXPECT_EQ(kernel_->AddModule(CLSID_Pageless), CO_E_DLLNOTFOUND);
    // None of the three failures leaves a module in any slot.
    EXPECT_TRUE(LoadedNames().empty());
}

TEST_F(ModuleRegistry, AFailingInitializeIsTerminatedReleasedAndNeverAnnounced)
{
    ComPtr<Recorder> sink = Subscribe("s", IID_IZorazBaseEvents);
    // The module's own Initialize failure code passes straight through as AddModule's result.
    EXPECT_EQ(kernel_->AddModule(CLSID_Failing), kFailingInitializeResult);
    // The module took the kernel in Initialize: only Terminate gives it back, and the fixture
    // checks that the kernel and the module are gone at the end.
    EXPECT_EQ(journal_.Take(), (Lines{"Failing.Initialize", "Failing.Terminate", "Failing.Destroy"}));
    EXPECT_TRUE(LoadedNames().empty());

    // Its slot is free again.
    ASSERT_EQ(kernel_->AddModule(CLSID_Beta), S_OK);
    EXPECT_EQ(LoadedNames(), (Lines{"Kernel Test Beta"}));
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Beta), S_OK);
}

TEST_F(ModuleRegistry, ReusesTheFirstFreeSlotBeforeLaterOnes)
{
    // Fills slots 0, 1 and 2 in that order.
    for (const CLSID& id : {CLSID_Alpha, CLSID_Beta, CLSID_Gamma}) {
        ASSERT_EQ(kernel_->AddModule(id), S_OK);
    }
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Beta), S_OK);
    ASSERT_EQ(kernel_->AddModule(CLSID_Delta), S_OK);

    // Gamma and Delta both answer the marker; Delta sits in Beta's old slot, before Gamma.
    ComPtr<IUnknown> marker;
    ASSERT_EQ(kernel_->FindModuleInterface(IID_IKernelTestMarker, marker.PutVoid()), S_OK);
    ComPtr<IModule> first;
    // The marker reference is queried for IModule to read its name. The search returns the hit in
    // the lower slot, so Delta in slot 1 wins over Gamma in slot 2.
    ASSERT_EQ(marker.As(&first), S_OK);
    EXPECT_EQ(ModuleName(first.Get()), "Kernel Test Delta");
    EXPECT_EQ(LoadedNames(), (Lines{"Kernel Test Alpha", "Kernel Test Delta", "Kernel Test Gamma"}));
    marker = nullptr;
    first = nullptr;

    for (const CLSID& id : {CLSID_Alpha, CLSID_Gamma, CLSID_Delta}) {
        ASSERT_EQ(kernel_->RemoveModule(id), S_OK);
    }
}

TEST_F(ModuleRegistry, KeepsSlotOrderAcrossGrowth)
{
    // Ten modules, so slots 8 and 9 lie past the first eight and the storage has to grow without
    // reordering.
    const CLSID all[] = {CLSID_Alpha, CLSID_Beta,  CLSID_Gamma, CLSID_Delta, CLSID_Epsilon,
                         CLSID_Zeta,  CLSID_Eta,   CLSID_Theta, CLSID_Iota,  CLSID_Kappa};
    for (const CLSID& id : all) {
        ASSERT_EQ(kernel_->AddModule(id), S_OK);
    }
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Kappa), S_OK);  // slot 9, past the first 8
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Gamma), S_OK);  // slot 2
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Zeta), S_OK);   // slot 5
    // Kappa takes the lowest free slot, 2 (Gamma's), and Zeta the next, 5. Slot 9 stays empty, so
    // nine names are listed with Kappa third.
    ASSERT_EQ(kernel_->AddModule(CLSID_Kappa), S_OK);
    ASSERT_EQ(kernel_->AddModule(CLSID_Zeta), S_OK);
    EXPECT_EQ(LoadedNames(), (Lines{"Kernel Test Alpha", "Kernel Test Beta", "Kernel Test Kappa",
                                    "Kernel Test Delta", "Kernel Test Epsilon", "Kernel Test Zeta",
                                    "Kernel Test Eta", "Kernel Test Theta", "Kernel Test Iota"}));
    // Gamma was not added back, so it is skipped here.
    for (const CLSID& id : all)
        if (id != CLSID_Gamma) {
            ASSERT_EQ(kernel_->RemoveModule(id), S_OK);
        }
}

TEST_F(ModuleRegistry, FindsInterfacesAndModulesOrSaysWhyNot)
{
    // Pre-set to the kernel itself so the failing call is seen to clear the out pointer.
    ComPtr<IUnknown> found = ComPtr<IUnknown>::Share(kernel_.Get());  // must be cleared
    EXPECT_EQ(kernel_->FindModuleInterface(IID_IModule, found.PutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(found);
    ComPtr<IModule> module;
    EXPECT_EQ(kernel_->GetModule(CLSID_Alpha, module.Put()), E_FAIL);
    EXPECT_FALSE(module);
    // A null out pointer is refused with E_POINTER.
    EXPECT_EQ(kernel_->FindModuleInterface(IID_IModule, nullptr), E_POINTER);
    EXPECT_EQ(kernel_->GetModule(CLSID_Alpha, nullptr), E_POINTER);

    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    // Alpha is loaded but does not answer the marker interface, so the search still fails and
    // clears `found`.
    EXPECT_EQ(kernel_->FindModuleInterface(IID_IKernelTestMarker, found.PutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(found);
    ComPtr<IKernelTestModule> probe;
    EXPECT_EQ(kernel_->FindModuleInterface(IID_IKernelTestModule, probe.PutVoid()), S_OK);
    ASSERT_EQ(kernel_->GetModule(CLSID_Alpha, module.Put()), S_OK);
    // The search result and GetModule's result are the same pointer.
    EXPECT_EQ(static_cast<IModule*>(probe.Get()), module.Get());
    probe = nullptr;
    module = nullptr;
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Alpha), S_OK);
}

TEST_F(ModuleRegistry, EnumeratesLoadedModulesAsASnapshotWithReferences)
{
    for (const CLSID& id : {CLSID_Alpha, CLSID_Beta, CLSID_Gamma}) {
        ASSERT_EQ(kernel_->AddModule(id), S_OK);
    }
    // The snapshot is taken with Alpha in slot 0, slot 1 empty and Gamma in slot 2.
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Beta), S_OK);

    ComPtr<IEnumModules> modules;
    ASSERT_EQ(kernel_->EnumModules(modules.Put()), S_OK);
    // Removing after the snapshot changes nothing in it; the snapshot keeps Gamma alive.
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Gamma), S_OK);
    journal_.Take();

    ModuleRecord records[3] = {};
    // Pre-set to 7 so the failing call is seen to write 0.
    ULONG fetched = 7;
    // Three are asked for and two are left, so the call returns S_FALSE and copies nothing. The
    // position does not move, since the Next(2) below still gets both.
    EXPECT_EQ(modules->Next(3, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(modules->Next(2, records, nullptr), E_POINTER);
    EXPECT_EQ(modules->Next(2, nullptr, &fetched), E_POINTER);
    ASSERT_EQ(modules->Next(2, records, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    EXPECT_STREQ(records[0].name, "Kernel Test Alpha");
    EXPECT_STREQ(records[1].name, "Kernel Test Gamma");
    // Each record carries a module reference; Adopt takes it over without an extra AddRef, so it
    // is released with the ComPtr.
    ComPtr<IModule> alpha = ComPtr<IModule>::Adopt(records[0].module);
    ComPtr<IModule> gamma = ComPtr<IModule>::Adopt(records[1].module);
    EXPECT_EQ(alpha, Module(CLSID_Alpha));
    EXPECT_EQ(ModuleName(gamma.Get()), "Kernel Test Gamma");

    // Skip and Next move all or nothing; a clone starts where its original stands.
    EXPECT_EQ(modules->Skip(1), S_FALSE);
    ASSERT_EQ(modules->Reset(), S_OK);
    ASSERT_EQ(modules->Skip(1), S_OK);
    ComPtr<IEnumModules> clone;
    ASSERT_EQ(modules->Clone(clone.Put()), S_OK);
    // Dropping the original does not end the clone, which keeps its own position and snapshot.
    modules = nullptr;
    ASSERT_EQ(clone->Next(1, records, &fetched), S_OK);
    EXPECT_STREQ(records[0].name, "Kernel Test Gamma");
    EXPECT_EQ(records[0].module, gamma.Get());
    // Adopts the returned reference into a temporary, releasing it at once.
    ComPtr<IModule>::Adopt(records[0].module);
    EXPECT_EQ(clone->Next(1, records, &fetched), S_FALSE);

    // Gamma goes with the last reference: the clone's snapshot and ours.
    clone = nullptr;
    // The clone's snapshot reference is gone, but `gamma` still holds the module, so nothing is
    // destroyed yet.
    EXPECT_EQ(journal_.Take(), Lines{});
    gamma = nullptr;
    EXPECT_EQ(journal_.Take(), Lines{"Gamma.Destroy"});
    alpha = nullptr;
    ASSERT_EQ(kernel_->RemoveModule(CLSID_Alpha), S_OK);
}

TEST_F(ModuleRegistry, AModuleEnumeratorKeepsTheKernelAlive)
{
    // The returned pointer is discarded, so the subscription is the recorder's only owner and its
    // destruction shows when the kernel goes.
    Subscribe("s", IID_IZorazEventSink);  // held by the kernel alone
    ComPtr<IEnumModules> modules;
    ASSERT_EQ(kernel_->EnumModules(modules.Put()), S_OK);

    // The kernel drops its subscriptions when it goes: not while the enumerator lives.
    kernel_ = nullptr;
    EXPECT_EQ(journal_.Take(), Lines{});
    modules = nullptr;
    // Releasing the enumerator lets the kernel go, and the kernel releases its subscription as it
    // goes.
    EXPECT_EQ(journal_.Take(), Lines{"s destroyed"});
}

TEST_F(ModuleRegistry, CollectsThePagesOfEveryModuleAndEveryObject)
{
    // The outputs start out holding nonsense (this object's address and a count of 9), so the test
    // sees every field overwritten, including the empty case's zero and null.
    CAUUID pages{9, reinterpret_cast<GUID*>(this)};
    IUnknown** objects = reinterpret_cast<IUnknown**>(this);
    ULONG count = 9;

    // A module without pages: no pages, and the module and the kernel as objects.
    ASSERT_EQ(kernel_->AddModule(CLSID_Pageless), S_OK);
    // S_FALSE marks a result with no pages; the object list is still filled.
    ASSERT_EQ(kernel_->GetPropertyPages(&pages, &objects, &count), S_FALSE);
    EXPECT_EQ(pages.cElems, 0u);
    EXPECT_EQ(pages.pElems, nullptr);
    // Objects are the loaded modules in slot order, then the kernel's IUnknown identity: here
    // Pageless, then the kernel.
    ASSERT_EQ(count, 2u);
    ComPtr<IUnknown> kernelIdentity;
    ASSERT_EQ(kernel_.As(&kernelIdentity), S_OK);
    EXPECT_EQ(objects[0], static_cast<IUnknown*>(Module(CLSID_Pageless).Get()));
    EXPECT_EQ(objects[1], kernelIdentity.Get());
    // Each object comes with a reference for the caller to release, and the array is task memory
    // the caller frees.
    for (ULONG i = 0; i < count; ++i)
        objects[i]->Release();
    CoTaskMemFree(objects);

    // Pages in slot order; a module without the pages interface still counts as an object.
    for (const CLSID& id : {CLSID_Alpha, CLSID_Gamma, CLSID_Delta}) {
        ASSERT_EQ(kernel_->AddModule(id), S_OK);
    }
    // Slots now hold Pageless, Alpha, Gamma and Delta. Alpha gives two pages and Delta one, making
    // three. Four modules plus the kernel make five objects, with Gamma at index 2 and the kernel
    // at index 4.
    ASSERT_EQ(kernel_->GetPropertyPages(&pages, &objects, &count), S_OK);
    ASSERT_EQ(pages.cElems, 3u);
    EXPECT_EQ(pages.pElems[0], CLSID_AlphaPage1);
    EXPECT_EQ(pages.pElems[1], CLSID_AlphaPage2);
    EXPECT_EQ(pages.pElems[2], CLSID_DeltaPage);
    ASSERT_EQ(count, 5u);
    EXPECT_EQ(ModuleName(reinterpret_cast<IModule*>(objects[2])), "Kernel Test Gamma");
    EXPECT_EQ(objects[4], kernelIdentity.Get());
    for (ULONG i = 0; i < count; ++i)
        objects[i]->Release();
    CoTaskMemFree(objects);
    CoTaskMemFree(pages.pElems);

    // A null in any one of the three outputs gives E_POINTER.
    EXPECT_EQ(kernel_->GetPropertyPages(nullptr, &objects, &count), E_POINTER);
    EXPECT_EQ(kernel_->GetPropertyPages(&pages, nullptr, &count), E_POINTER);
    EXPECT_EQ(kernel_->GetPropertyPages(&pages, &objects, nullptr), E_POINTER);
    kernelIdentity = nullptr;
    for (const CLSID& id : {CLSID_Pageless, CLSID_Alpha, CLSID_Gamma, CLSID_Delta}) {
        ASSERT_EQ(kernel_->RemoveModule(id), S_OK);
    }
}

TEST_F(ModuleRegistry, ListsInstalledModulesFromTheModuleList)
{
    {
        RegKey list = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kModuleListKey);
        ASSERT_TRUE(list.IsOpen());
        // Adds a value that is not a class id, a number value and a 300-character name after the
        // three test modules' entries.
        ASSERT_TRUE(list.WriteString("Not A Class", "{not a class id}"));
        ASSERT_TRUE(list.WriteDword("A Number", 42));
        ASSERT_TRUE(list.WriteString(std::string(300, 'n'), GuidToString(CLSID_Beta)));
    }
    ComPtr<IEnumModules> installed;
    ASSERT_EQ(kernel_->EnumInstalledModules(installed.Put()), S_OK);
    ModuleRecord records[6] = {};
    ULONG fetched = 0;
    // Asking for seven of six fails without moving, so the Next(6) below still starts at the first
    // entry.
    EXPECT_EQ(installed->Next(7, records, &fetched), S_FALSE);
    ASSERT_EQ(installed->Next(6, records, &fetched), S_OK);

    struct Expected {
        const char* name;
        CLSID clsid;
    };
    // The 300-character name is listed cut to 255 characters, still with Beta's class id.
    const std::string longName(255, 'n');
    // Entries come in the list's value order; the two unusable values are listed with GUID_NULL
    // rather than skipped.
    const Expected expected[] = {
        {"Kernel Test Alpha", CLSID_Alpha},       {"Kernel Test Failing", CLSID_Failing},
        {"Kernel Test Pageless", CLSID_Pageless}, {"Not A Class", GUID_NULL},
        {"A Number", GUID_NULL},                  {longName.c_str(), CLSID_Beta},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(records[i].name, expected[i].name) << i;
        EXPECT_EQ(records[i].clsid, expected[i].clsid) << i;
    }
    installed = nullptr;

    // No list at all.
    RegKey vendor = RegKey::Open(HKEY_LOCAL_MACHINE, zoraz::kVendorKey);
    // With the whole list key deleted, EnumInstalledModules fails and leaves its output null.
    ASSERT_EQ(RegDeleteTree(vendor.Get(), "Zoraz Modules"), ERROR_SUCCESS);
    EXPECT_EQ(kernel_->EnumInstalledModules(installed.Put()), E_FAIL);
    EXPECT_FALSE(installed);
}

TEST_F(ModuleRegistry, ReleasingTheKernelReleasesRemainingModulesWithoutTerminate)
{
    ComPtr<Recorder> sink = Subscribe("s", IID_IZorazEventSink);
    ASSERT_EQ(kernel_->AddModule(CLSID_Alpha), S_OK);
    ASSERT_EQ(kernel_->AddModule(CLSID_Beta), S_OK);
    // Each module gives back the kernel reference it took, so only the test's pointer keeps the
    // kernel alive.
    for (const IID& id : {CLSID_Alpha, CLSID_Beta}) {
        ComPtr<IModule> module = Module(id);
        ComPtr<IKernelTestModule> probe;
        ASSERT_EQ(module.As(&probe), S_OK);
        probe->ReleaseKernel();
    }
    journal_.Take();
    sink = nullptr;  // only the kernel's subscription holds it now

    // Subscriptions go first, then the modules, in slot order.
    kernel_ = nullptr;
    // No Terminate line appears: the kernel's end only releases the modules, after its
    // subscriptions.
    EXPECT_EQ(journal_.Take(), (Lines{"s destroyed", "Alpha.Destroy", "Beta.Destroy"}));
}

}  // namespace
}  // namespace kerneltest
