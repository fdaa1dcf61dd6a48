// The object core: QueryInterface over the listed interfaces, and a reference count that a
// destructor handing its object around cannot bring to a second delete.
#include <gtest/gtest.h>

#include "framework/com_object.h"
#include "framework/server.h"
#include "interfaces/kernel.h"
#include "platform/com/unknown_impl.h"

namespace {

int g_destroyed = 0;

// A sink that, while it dies, hands itself to someone who takes and drops a reference: the
// pattern of an object that notifies a listener from its destructor.
class HandsItselfAround final : public zoraz::com::UnknownImpl<HandsItselfAround, IZorazEventSink> {
public:
    HRESULT OnEvent(LONG, LONG) override { return S_OK; }

private:
    ~HandsItselfAround() override
    {
        ComPtr<IZorazEventSink> listener = ComPtr<IZorazEventSink>::Share(this);
        listener = nullptr;
        ++g_destroyed;
    }
};

TEST(UnknownImpl, ADestructorThatTakesAndDropsAReferenceRunsOnce)
{
    g_destroyed = 0;
    ComPtr<HandsItselfAround> object = HandsItselfAround::Make();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    object = nullptr;
    EXPECT_EQ(g_destroyed, 1);
}

constexpr IID IID_Unanswered = {0x5C0A7A61, 0x0B29, 0x4A4B, {0x9E, 0x3A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};

// Answers IZorazEventSink and IZorazBaseEvents, and one more IID only while `answerMore` is set.
class TwoInterfaces final
    : public zoraz::ComObject<TwoInterfaces, IZorazEventSink, IZorazBaseEvents> {
public:
    HRESULT OnEvent(LONG, LONG) override { return S_OK; }
    HRESULT OnNewEvent(const char*) override { return S_OK; }
    HRESULT OnRemoveEvent(const char*) override { return S_OK; }
    HRESULT OnNewModule(IModule*) override { return S_OK; }
    HRESULT OnRemoveModule(IModule*) override { return S_OK; }
    // Stands in for an interface answered only in some states (a pin's stream configuration).
    void* QueryMore(REFIID iid)
    {
        return iid == IID_IConnectionPointContainer && answerMore ? Identity() : nullptr;
    }
    bool answerMore = false;

private:
    ~TwoInterfaces() override = default;
};

TEST(UnknownImpl, AnswersEachListedInterfaceWithOneIdentity)
{
    const LONG before = zoraz::server::ObjectCount();
    ComPtr<TwoInterfaces> object = TwoInterfaces::Make();
    ASSERT_TRUE(object);
    EXPECT_EQ(zoraz::server::ObjectCount(), before + 1);  // a server object while it lives

    ComPtr<IZorazEventSink> sink;
    ComPtr<IZorazBaseEvents> events;
    ComPtr<IUnknown> fromSink, fromEvents;
    ASSERT_EQ(object.As(&sink), S_OK);
    ASSERT_EQ(object.As(&events), S_OK);
    ASSERT_EQ(sink.As(&fromSink), S_OK);
    ASSERT_EQ(events.As(&fromEvents), S_OK);
    EXPECT_EQ(fromSink, fromEvents);
    EXPECT_EQ(fromSink.Get(), object->Identity());

    void* out = &out;
    EXPECT_EQ(object->QueryInterface(IID_Unanswered, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IConnectionPointContainer, &out), E_NOINTERFACE);
    object->answerMore = true;
    ASSERT_EQ(object->QueryInterface(IID_IConnectionPointContainer, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(object->QueryInterface(IID_IZorazEventSink, nullptr), E_POINTER);

    sink = nullptr, events = nullptr, fromSink = nullptr, fromEvents = nullptr;
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    object = nullptr;
    EXPECT_EQ(zoraz::server::ObjectCount(), before);
}

static_assert(!std::is_destructible_v<TwoInterfaces>, "only Release destroys a counted object");

}  // namespace
