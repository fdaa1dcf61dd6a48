// The kernel's connection point container, its two points and their enumerators.
#include "tests/kernel/kernel_fixture.h"

namespace kerneltest {
namespace {

using Lines = std::vector<std::string>;

// Adds one helper to the kernel fixture, for reading back the cookies a point lists; kernel_,
// journal_, Point and Subscribe come from KernelTest.
class ConnectionPoints : public KernelTest {
protected:
    // The cookies an enumerator lists, in order; releases the sinks it hands out.
    static std::vector<DWORD> Cookies(IConnectionPoint* point)
    {
        ComPtr<IEnumConnections> connections;
        std::vector<DWORD> cookies;
        // A point with nothing advised answers OLE_E_NOCONNECTION, as the tests below show, so
        // that case comes back as an empty list rather than a failure.
        if (FAILED(point->EnumConnections(connections.Put())))
            return cookies;
        CONNECTDATA data{};
        // Each CONNECTDATA carries a reference to its sink, which must be released here, or
        // TearDown's object count would still see the sink.
        while (connections->Next(1, &data, nullptr) == S_OK) {
            cookies.push_back(data.dwCookie);
            data.pUnk->Release();
        }
        return cookies;
    }
};

// Three slots are asked for so that a third point would show up; fetched must be 2, base events
// first, then the event sink.
TEST_F(ConnectionPoints, OffersExactlyTheTwoPointsBaseEventsFirst)
{
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(kernel_.As(&container), S_OK);
    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(points.Put()), S_OK);
    IConnectionPoint* listed[3] = {};
    ULONG fetched = 0;
    ASSERT_EQ(points->Next(3, listed, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    const IID expected[] = {IID_IZorazBaseEvents, IID_IZorazEventSink};
    for (ULONG i = 0; i < fetched; ++i) {
        // Adopt takes over the reference Next stored in listed[i], so it is released at the end of
        // each pass.
        ComPtr<IConnectionPoint> point = ComPtr<IConnectionPoint>::Adopt(listed[i]);
        IID iid{};
        ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
        EXPECT_EQ(iid, expected[i]);
        // The enumerated point must be the same object that FindConnectionPoint returns for that
        // IID.
        EXPECT_EQ(point, Point(iid));
        ComPtr<IConnectionPointContainer> back;
        ASSERT_EQ(point->GetConnectionPointContainer(back.Put()), S_OK);
        EXPECT_EQ(back, container);
        EXPECT_EQ(point->GetConnectionInterface(nullptr), E_POINTER);
    }
    EXPECT_EQ(points->Next(1, listed, nullptr), S_FALSE);

    // none starts out holding a point, so the check below shows that a failed lookup leaves the
    // out pointer empty.
    ComPtr<IConnectionPoint> none = Point(IID_IZorazBaseEvents);
    EXPECT_EQ(container->FindConnectionPoint(IID_IModule, none.Put()), E_NOINTERFACE);
    EXPECT_FALSE(none);
    EXPECT_EQ(container->FindConnectionPoint(IID_IZorazEventSink, nullptr), E_POINTER);
}

// Cookies start at 400 on each point. After b (401) is removed, d gets the fresh cookie 403 but
// takes b's free entry, so listing and delivery both run a, d, c.
TEST_F(ConnectionPoints, AdviseHandsOutCookiesFrom400AndReusesFreeEntries)
{
    ComPtr<IConnectionPoint> point = Point(IID_IZorazEventSink);
    EXPECT_EQ(point->EnumConnections(ComPtr<IEnumConnections>().Put()), OLE_E_NOCONNECTION);

    DWORD a = 0, b = 0, c = 0, d = 0;
    Subscribe("a", IID_IZorazEventSink, &a);
    Subscribe("b", IID_IZorazEventSink, &b);
    Subscribe("c", IID_IZorazEventSink, &c);
    EXPECT_EQ((std::vector<DWORD>{a, b, c}), (std::vector<DWORD>{400, 401, 402}));
    ASSERT_EQ(point->Unadvise(b), S_OK);
    // Subscribe's returned recorder was dropped, so the point held b's last reference and Unadvise
    // destroys it at once.
    EXPECT_EQ(journal_.Take(), Lines{"b destroyed"});
    Subscribe("d", IID_IZorazEventSink, &d);
    EXPECT_EQ(d, 403u);
    // d took b's entry: it is delivered to second.
    EXPECT_EQ(Cookies(point.Get()), (std::vector<DWORD>{400, 403, 402}));
    ASSERT_EQ(kernel_->FireEvent(65536, 0), S_OK);
    EXPECT_EQ(journal_.Take(), (Lines{"a event 65536 0", "d event 65536 0", "c event 65536 0"}));

    // Each point counts its own cookies.
    DWORD baseCookie = 0;
    Subscribe("x", IID_IZorazBaseEvents, &baseCookie);
    EXPECT_EQ(baseCookie, 400u);
}

// EventOnlySink is accepted by the event-sink point but refused by the base point; the refusal
// zeroes the cookie, which was 99.
TEST_F(ConnectionPoints, AdviseAndUnadviseRefuseWhatTheyCannotDo)
{
    ComPtr<IConnectionPoint> base = Point(IID_IZorazBaseEvents);
    ComPtr<EventOnlySink> sink = EventOnlySink::Make();
    DWORD cookie = 99;
    EXPECT_EQ(base->Advise(sink->Identity(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(base->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(base->Advise(sink->Identity(), nullptr), E_POINTER);
    EXPECT_EQ(base->EnumConnections(ComPtr<IEnumConnections>().Put()), OLE_E_NOCONNECTION);

    ComPtr<IConnectionPoint> events = Point(IID_IZorazEventSink);
    ASSERT_EQ(events->Advise(sink->Identity(), &cookie), S_OK);
    // Cookie 0 is an invalid argument, while a cookie never handed out, one already removed or one
    // that belongs to the other point gives CONNECT_E_NOCONNECTION.
    EXPECT_EQ(events->Unadvise(0), E_INVALIDARG);
    EXPECT_EQ(events->Unadvise(cookie + 1), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(base->Unadvise(cookie), CONNECT_E_NOCONNECTION);  // another point's cookie
    EXPECT_EQ(events->Unadvise(cookie), S_OK);
    EXPECT_EQ(events->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

TEST_F(ConnectionPoints, EnumeratesConnectionsAsASnapshot)
{
    ComPtr<IConnectionPoint> point = Point(IID_IZorazEventSink);
    DWORD a = 0, b = 0;
    ComPtr<Recorder> first = Subscribe("a", IID_IZorazEventSink, &a);
    Subscribe("b", IID_IZorazEventSink, &b);
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.Put()), S_OK);
    // Unsubscribing afterwards changes nothing in the snapshot, which holds b alive.
    ASSERT_EQ(point->Unadvise(b), S_OK);
    EXPECT_EQ(journal_.Take(), Lines{});

    CONNECTDATA data[3] = {};
    ULONG fetched = 9;
    // Asking for more than one element without a count pointer is refused, as is a null array.
    EXPECT_EQ(connections->Next(2, data, nullptr), E_POINTER);
    EXPECT_EQ(connections->Next(1, nullptr, &fetched), E_POINTER);
    // Fewer than asked for still counts as success when any was copied.
    ASSERT_EQ(connections->Next(3, data, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, a);
    EXPECT_EQ(data[1].dwCookie, b);
    ComPtr<IZorazEventSink> asSink;
    ASSERT_EQ(first.As(&asSink), S_OK);
    // The pUnk of an entry is the recorder's IZorazEventSink pointer. asSink is cleared first, so
    // only the enumerator's references are released.
    EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(asSink.Get()));
    asSink = nullptr;
    data[0].pUnk->Release();
    data[1].pUnk->Release();
    // Once the enumerator is exhausted, Next gives S_FALSE and sets fetched to 0.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    ASSERT_EQ(connections->Reset(), S_OK);
    EXPECT_EQ(connections->Skip(1), S_OK);
    ComPtr<IEnumConnections> clone;
    // The clone copies the position after Skip(1), so its next element is b, even though the
    // original then skips past the end.
    ASSERT_EQ(connections->Clone(clone.Put()), S_OK);
    EXPECT_EQ(connections->Skip(2), S_FALSE);
    ASSERT_EQ(clone->Next(1, data, nullptr), S_OK);
    EXPECT_EQ(data[0].dwCookie, b);
    data[0].pUnk->Release();

    // The two enumerators held b's last references, so it is destroyed only now.
    connections = nullptr;
    clone = nullptr;
    EXPECT_EQ(journal_.Take(), Lines{"b destroyed"});
}

// The test drops its own kernel reference, yet the point still advises and leads back to a kernel
// that delivers events, so the point keeps its container alive.
TEST_F(ConnectionPoints, APointHeldAfterTheKernelIsReleasedKeepsItWhole)
{
    ComPtr<IConnectionPoint> point = Point(IID_IZorazEventSink);
    kernel_ = nullptr;
    DWORD cookie = 0;
    ComPtr<Recorder> sink = Recorder::Make("s", &journal_);
    ASSERT_EQ(point->Advise(sink->Identity(), &cookie), S_OK);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(point->GetConnectionPointContainer(container.Put()), S_OK);
    ComPtr<IZorazKernel> kernel;
    ASSERT_EQ(container.As(&kernel), S_OK);
    EXPECT_EQ(kernel->FireEvent(65536, 1), S_OK);
    EXPECT_EQ(journal_.Take(), Lines{"s event 65536 1"});
}

}  // namespace
}  // namespace kerneltest
