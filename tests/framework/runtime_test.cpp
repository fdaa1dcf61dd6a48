// Creating objects through the registry and a real dlopen'ed server, and the server's counts.
#include <gtest/gtest.h>

#include "platform/com/comptr.h"
#include "platform/com/runtime.h"
#include "platform/registry/regkey.h"
#include "tests/framework/test_server/test_module.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::test::BinPath;

// A bare file name; BinPath turns it into the path that registration and loading use.
constexpr const char* kServer = "FrameworkTestServer.so";

class Runtime : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(zoraz::test::RegisterServer(kServer), S_OK);
        // The library is also loaded directly, so its exports can be called without going through
        // CoCreateInstance.
        library_ = CoLoadServerLibrary(BinPath(kServer).c_str(), nullptr);
        ASSERT_NE(library_, nullptr);
        canUnload_ = reinterpret_cast<DllCanUnloadNowFn>(CoGetServerExport(library_, "DllCanUnloadNow"));
        getClassObject_ =
            reinterpret_cast<DllGetClassObjectFn>(CoGetServerExport(library_, "DllGetClassObject"));
        // TestServerObjectCount is the test hook exported by test_server.cpp; it is cast to its
        // real signature because the lookup returns an untyped pointer.
        objectCount_ = reinterpret_cast<LONG (*)()>(CoGetServerExport(library_, "TestServerObjectCount"));
        // An ASSERT failure in SetUp skips the test body.
        ASSERT_TRUE(canUnload_ && getClassObject_ && objectCount_);
    }
    // Test bodies end before TearDown, so their ComPtr locals are already released; any object or
    // lock still alive makes DllCanUnloadNow return something other than S_OK.
    void TearDown() override { EXPECT_EQ(canUnload_(), S_OK) << "an object or lock of the server leaked"; }

    // Points the class's InProcServer32 somewhere else.
    static void SetServerPath(const std::string& path)
    {
        RegKey key = RegKey::Open(HKEY_CLASSES_ROOT,
                                  "CLSID\\" + GuidToString(CLSID_FrameworkTestModule) + "\\InProcServer32");
        ASSERT_TRUE(key.IsOpen());
        ASSERT_TRUE(key.WriteString("", path));
    }

    zoraz::test::TestEnvironment env_;
    void* library_ = nullptr;
    DllCanUnloadNowFn canUnload_ = nullptr;
    DllGetClassObjectFn getClassObject_ = nullptr;
    LONG (*objectCount_)() = nullptr;
};

TEST_F(Runtime, CreatesARegisteredClassAndAnswersEveryInterfaceWithOneIdentity)
{
    ComPtr<ITestModule> module;
    ASSERT_EQ(CoCreateInstance(CLSID_FrameworkTestModule, nullptr, CLSCTX_INPROC_SERVER, IID_ITestModule,
                               module.PutVoid()),
              S_OK);
    // One live object keeps the server from unloading, so DllCanUnloadNow answers S_FALSE.
    EXPECT_EQ(objectCount_(), 1);
    EXPECT_EQ(canUnload_(), S_FALSE);

    ComPtr<IModule> asModule;
    ASSERT_EQ(module.As(&asModule), S_OK);
    // Raw addresses are compared because the Alias entry answers IModule with the same pointer as
    // ITestModule.
    EXPECT_EQ(static_cast<void*>(asModule.Get()), static_cast<void*>(module.Get()));
    ComPtr<IUnknown> id1, id2;
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(module.As(&pages), S_OK);
    ASSERT_EQ(module.As(&id1), S_OK);
    ASSERT_EQ(pages.As(&id2), S_OK);
    // Querying IUnknown through two different interfaces gives one pointer, the usual COM identity
    // rule.
    EXPECT_EQ(id1, id2);

    ComPtr<IClassFactory> notThere;
    EXPECT_EQ(module.As(&notThere), E_NOINTERFACE);
    // A refused query must also leave the out pointer null.
    EXPECT_FALSE(notThere);

    char name[5];
    // A 5-byte buffer holds "Fram" plus the terminator, so the longer name is cut rather than
    // overflowing or failing.
    ASSERT_EQ(module->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "Fram");
}

TEST_F(Runtime, ReportsClearFailuresForMissingClassesAndBrokenServers)
{
    constexpr CLSID kUnknown = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ComPtr<IUnknown> object;
    // Each failure cause has its own code: an unregistered class gives REGDB_E_CLASSNOTREG, a
    // missing file CO_E_DLLNOTFOUND, and a library without the server exports, here NotAServer.so,
    // CO_E_ERRORINDLL.
    EXPECT_EQ(CoCreateInstance(kUnknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
              REGDB_E_CLASSNOTREG);

    SetServerPath(env_.Root() + "/no-such-server.so");
    EXPECT_EQ(CoCreateInstance(CLSID_FrameworkTestModule, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               object.PutVoid()),
              CO_E_DLLNOTFOUND);

    SetServerPath(BinPath("NotAServer.so"));
    EXPECT_EQ(CoCreateInstance(CLSID_FrameworkTestModule, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               object.PutVoid()),
              CO_E_ERRORINDLL);
    EXPECT_FALSE(object);
}

TEST_F(Runtime, FactoryCountsLocksAndAggregationRules)
{
    constexpr CLSID kOtherServersClass = {0x5986E4A0, 0xB5BC, 0x11D6, {0xAA, 0xAE, 0, 0xD0, 9, 0xE6, 0x54, 0x4A}};
    // The out pointer starts non-null so the check below proves DllGetClassObject clears it on
    // failure.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject_(kOtherServersClass, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(objectCount_(), 0);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject_(CLSID_FrameworkTestModule, IID_IClassFactory, factory.PutVoid()), S_OK);
    // The class factory itself counts as a live object.
    EXPECT_EQ(objectCount_(), 1);
    // Asking the factory call for a non-factory interface fails without leaving an extra object
    // behind, so the count stays 1.
    EXPECT_EQ(getClassObject_(CLSID_FrameworkTestModule, IID_ITestModule, &out), E_NOINTERFACE);
    EXPECT_EQ(objectCount_(), 1);

    // An outer object is refused unless IUnknown is asked for; then a plain object is made.
    ComPtr<IUnknown> outer = ComPtr<IUnknown>::Share(static_cast<IUnknown*>(factory.Get()));
    ComPtr<IUnknown> inner;
    // Aggregation is refused with CLASS_E_NOAGGREGATION when any interface other than IUnknown is
    // requested.
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_ITestModule, inner.PutVoid()), CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(inner);
    EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, inner.PutVoid()), S_OK);
    // Two objects are live now: the factory and the new instance.
    EXPECT_EQ(objectCount_(), 2);
    inner.Reset();
    outer.Reset();

    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    factory.Reset();
    // The server lock is not part of the object count, yet it alone keeps DllCanUnloadNow at
    // S_FALSE.
    EXPECT_EQ(objectCount_(), 0);
    EXPECT_EQ(canUnload_(), S_FALSE);
    ASSERT_EQ(getClassObject_(CLSID_FrameworkTestModule, IID_IClassFactory, factory.PutVoid()), S_OK);
    // The lock is released through a different factory, so locks are counted for the whole server,
    // not per factory.
    factory->LockServer(FALSE);
    factory.Reset();
    EXPECT_EQ(canUnload_(), S_OK);
}

}  // namespace
