// IZorazCommandBatch against the real link: the move combination table, the rules of each
// setter, the fixed order of Send, merging with the link's shadows, and failures of Send.
#include <functional>

#include "framework/com_object.h"
#include "tests/control/link_fixture.h"

namespace controltest {
namespace {

// The walk a held direction (row, 1 to 8) and a new direction (column, 1 to 8) make together:
// the direction code sent, or -1 when the batch refuses the new one.
constexpr int kCombined[8][8] = {
    //  fwd bwd  rt  lt  fr  fl  br  bl
    {0, -1, 4, 5, 4, 5, -1, -1},    // held forward (code 0)
    {-1, 1, 6, 7, -1, -1, 6, 7},    // held backward (1)
    {4, 6, 2, -1, 4, -1, 6, -1},    // held turn right (2)
    {5, 7, -1, 3, -1, 5, -1, 7},    // held turn left (3)
    {4, -1, 4, -1, 4, -1, -1, -1},  // held forward-right (4)
    {5, -1, -1, 5, -1, 5, -1, -1},  // held forward-left (5)
    {-1, 6, 6, -1, -1, -1, 6, -1},  // held backward-right (6)
    {-1, 7, -1, 7, -1, -1, -1, 7},  // held backward-left (7)
};

// Formats a move the way the simulator logs it, with the direction-and-speed value in the second
// byte: 0x14 becomes "03 14 00 00". Only the low byte is used, and callers pass values from 0 to
// 0xF2.
std::string MoveBytes(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "03 %02X 00 00", static_cast<unsigned>(value & 0xFF));
    return text;
}

// Starts the simulator in the remote state and loads the link over it, ending the test when the
// simulator failed to start.
class BatchTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(sim_.Running()) << sim_.StartError();
        ASSERT_EQ(LoadLink(), S_OK);
    }

    // Sends the batch and returns what the robot received for it.
    std::vector<std::string> Sent(IZorazCommandBatch* batch, HRESULT expected = S_OK)
    {
        // Clearing the log first means the returned lines are exactly the writes made by this
        // Send.
        EXPECT_TRUE(sim_.ClearLog());
        EXPECT_EQ(batch->Send(device_.Get()), expected);
        return sim_.LoggedBytes();
    }

    // Constructed with the fixture, so it is running before SetUp loads the link; its log shows
    // what the robot received.
    zoraz::test::RobotSimulator sim_{zoraz::test::SimSettings().WithState("remote")};
};

TEST_F(BatchTest, MovesCombineByTheTable)
{
    // Covers all 64 pairs. Directions 1 to 8 are table rows and columns 0 to 7 and also the sent
    // codes 0 to 7, so direction d on its own sends d - 1.
    for (LONG held = 1; held <= 8; ++held) {
        for (LONG added = 1; added <= 8; ++added) {
            SCOPED_TRACE("held " + std::to_string(held) + ", new " + std::to_string(added));
            const int combined = kCombined[held - 1][added - 1];
            ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
            ASSERT_EQ(batch->Move(held, 1), S_OK);
            // Speed 1 adds nothing to the code, so the sent byte is the table entry itself: a held
            // turn right (3) with a new forward (1) gives kCombined[2][0] = 4.
            EXPECT_EQ(batch->Move(added, 1), combined < 0 ? E_FAIL : S_OK);
            // A refused move leaves the held one.
            EXPECT_EQ(Sent(batch.Get()), std::vector{MoveBytes(combined < 0 ? held - 1 : combined)});
        }
    }
}

TEST_F(BatchTest, MoveSpeedsAndStops)
{
    using Step = std::pair<std::pair<LONG, LONG>, HRESULT>;  // Move(direction, speed) -> result
    struct MoveCase {
        const char* name;
        std::vector<Step> moves;
        int sent;
    };
    // Speed 0 puts 0x10 over the direction code, and speed 2 gives 0xF0 plus the held code.
    // Forward then a fast turn right combines to 4 and sends 0x14, while turn right then a stop
    // sends 0xF2. A stop on its own ignores its direction and sends 0xF0.
    const MoveCase cases[] = {
        {"fast alone", {{{1, 0}, S_OK}}, 0x10},
        {"stop alone ignores the direction", {{{77, 2}, S_OK}}, 0xF0},
        {"out-of-range direction refused", {{{0, 1}, E_FAIL}, {{9, 0}, E_FAIL}, {{2, 1}, S_OK}}, 0x01},
        {"the new speed decides", {{{1, 1}, S_OK}, {{3, 0}, S_OK}}, 0x14},
        {"normal after fast", {{{1, 0}, S_OK}, {{3, 1}, S_OK}}, 0x04},
        {"a stop turns the walk into a stop", {{{3, 1}, S_OK}, {{1, 2}, S_OK}}, 0xF2},
        {"a stop after a fast walk stops it", {{{1, 0}, S_OK}, {{5, 2}, S_OK}}, 0xF0},
        {"a held stop takes more stops", {{{1, 2}, S_OK}, {{4, 2}, S_OK}}, 0xF0},
        {"a held stop refuses walks", {{{2, 2}, S_OK}, {{2, 1}, E_FAIL}, {{1, 0}, E_FAIL}}, 0xF0},
        {"table then refusal", {{{1, 1}, S_OK}, {{3, 1}, S_OK}, {{2, 1}, E_FAIL}}, 0x04},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
        for (const Step& step : c.moves)
            EXPECT_EQ(batch->Move(step.first.first, step.first.second), step.second);
        // Every case sends exactly one move line, whatever was refused along the way.
        EXPECT_EQ(Sent(batch.Get()), std::vector{MoveBytes(c.sent)});
    }
}

using BatchCalls = std::function<std::vector<HRESULT>(IZorazCommandBatch*)>;

// One setter rule: the calls made on a fresh batch, the result each call must return, and the
// lines Send must then write.
struct RuleCase {
    const char* name;
    BatchCalls calls;
    std::vector<HRESULT> results;
    std::vector<std::string> sent;  // on a fresh link (zero shadows)
};

// The calls in each braced list run left to right, as list-initialization requires, so each result
// lines up with its expected value.
const RuleCase kRuleCases[] = {
    {"arm: same direction again is accepted, others refused",
     [](IZorazCommandBatch* b) {
         // Repeating the accepted arm direction succeeds; after it, other directions are refused,
         // including one for the other arm.
         return std::vector{b->MoveArm(0, 0), b->MoveArm(0, 0), b->MoveArm(0, 1), b->MoveArm(0, 2), b->MoveArm(1, 3)};
     },
     {S_OK, S_OK, E_FAIL, E_FAIL, E_FAIL},
     {"04 03 00 00"}},
    {"arm: stop wins and is not undone",
     [](IZorazCommandBatch* b) { return std::vector{b->MoveArm(1, 1), b->MoveArm(1, 4), b->MoveArm(1, 1)}; },
     {S_OK, S_OK, E_FAIL},
     {"04 00 00 00"}},
    {"arms: both",
     [](IZorazCommandBatch* b) { return std::vector{b->MoveArm(0, 1), b->MoveArm(1, 0)}; },
     {S_OK, S_OK},
     {"04 0D 00 00"}},
    {"head: left holds, right refused, off clears the on bit",
     [](IZorazCommandBatch* b) {
         // After left is turned on and repeated, right is refused. Turning left off is accepted
         // and changes the value sent rather than dropping the head from the batch.
         return std::vector{b->SetLeftRightMotor(0, 1), b->SetLeftRightMotor(0, 1), b->SetLeftRightMotor(1, 1),
                            b->SetLeftRightMotor(0, 0)};
     },
     {S_OK, S_OK, E_FAIL, S_OK},
     {"04 20 00 00"}},
    {"head: right cannot be repeated",
     [](IZorazCommandBatch* b) { return std::vector{b->SetLeftRightMotor(1, 1), b->SetLeftRightMotor(1, 1)}; },
     {S_OK, E_FAIL},
     {"04 10 00 00"}},
    {"body: forward holds, backward refused, stop clears the on bit",
     [](IZorazCommandBatch* b) {
         // Codes 0 and 1 are refused outright. Code 2 may be repeated, 3 is refused once 2 is set,
         // and 4 is accepted.
         return std::vector{b->SetForwardBackwardMotor(0), b->SetForwardBackwardMotor(1),
                            b->SetForwardBackwardMotor(2), b->SetForwardBackwardMotor(2),
                            b->SetForwardBackwardMotor(3), b->SetForwardBackwardMotor(4)};
     },
     {E_FAIL, E_FAIL, S_OK, S_OK, E_FAIL, S_OK},
     {"04 80 00 00"}},
    {"body: backward, then stop",
     [](IZorazCommandBatch* b) { return std::vector{b->SetForwardBackwardMotor(3), b->SetForwardBackwardMotor(4)}; },
     {S_OK, S_OK},
     {"04 00 00 00"}},
    {"hands: the first call sets the mask, off clears, on after that changes nothing",
     [](IZorazCommandBatch* b) {
         return std::vector{b->SetHand(0, 1), b->SetHand(0, 0), b->SetHand(0, 1), b->SetHand(1, 1)};
     },
     {S_OK, S_OK, S_OK, S_OK},
     {"05 02 00 00"}},
    {"mode: the same again, no other",
     [](IZorazCommandBatch* b) {
         // Once mode 3 is set, only 3 is accepted again; 4, 2, 8 and 0 are all refused.
         return std::vector{b->SetMode(3), b->SetMode(3), b->SetMode(4), b->SetMode(2), b->SetMode(8), b->SetMode(0)};
     },
     {S_OK, S_OK, E_FAIL, E_FAIL, E_FAIL, E_FAIL},
     {"01 01 00 00"}},
    {"mode: greet and sentry codes",
     [](IZorazCommandBatch* b) { return std::vector{b->SetMode(6)}; },
     {S_OK},
     {"01 05 00 00"}},
    {"speaker: the same again, no other, nothing without a wire value",
     [](IZorazCommandBatch* b) {
         // 6 is refused because it has no wire value. 0 does have one, sending "15 01" in the
         // order test, and is refused here only because 3 is already set.
         return std::vector{b->SetSpeaker(6), b->SetSpeaker(3), b->SetSpeaker(3), b->SetSpeaker(0),
                            b->SetSpeaker(-1)};
     },
     {E_FAIL, S_OK, S_OK, E_FAIL, E_FAIL},
     {"15 30 00 00"}},
    {"channels are stored, not sent; light does nothing",
     [](IZorazCommandBatch* b) {
         // Each channel takes one value and refuses a second one; none of these calls puts
         // anything on the wire, and ChangeLight succeeds without sending.
         return std::vector{b->SetVideoChannel(1), b->SetVideoChannel(2), b->SetControlChannel(2),
                            b->SetControlChannel(3), b->ChangeLight()};
     },
     {S_OK, E_FAIL, S_OK, E_FAIL, S_OK},
     {}},
    {"arm lock and video",
     [](IZorazCommandBatch* b) { return std::vector{b->SetArmLock(1), b->SetVideo(1)}; },
     {S_OK, S_OK},
     {"10 00 00 00", "13 00 00 00"}},
    {"Clear forgets everything",
     [](IZorazCommandBatch* b) { return std::vector{b->SetMode(5), b->Move(1, 1), b->Clear(), b->SetMode(7)}; },
     {S_OK, S_OK, S_OK, S_OK},
     {"01 04 00 00"}},
};

// ReloadLink gives each case a link with zero shadows, so the expected lines do not depend on
// earlier cases.
TEST_F(BatchTest, EachSetterFollowsItsRules)
{
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        ReloadLink();
        ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
        EXPECT_EQ(c.calls(batch.Get()), c.results);
        EXPECT_EQ(Sent(batch.Get()), c.sent);
    }
}

// Whatever the call order, Send writes lines by ascending first byte: 01, 03, 04, 05, 10, 13, 15.
TEST_F(BatchTest, SendsInTheFixedOrder)
{
    ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
    EXPECT_EQ(batch->SetArmLock(0), S_OK);
    EXPECT_EQ(batch->Move(1, 1), S_OK);
    EXPECT_EQ(batch->SetMode(7), S_OK);
    EXPECT_EQ(Sent(batch.Get()), (std::vector<std::string>{"01 04 00 00", "03 00 00 00", "10 01 00 00"}));

    batch = NewBatch(device_.Get());
    EXPECT_EQ(batch->SetSpeaker(0), S_OK);
    EXPECT_EQ(batch->SetVideo(0), S_OK);
    EXPECT_EQ(batch->SetArmLock(1), S_OK);
    EXPECT_EQ(batch->SetHand(1, 1), S_OK);
    EXPECT_EQ(batch->MoveArm(0, 0), S_OK);
    // Turn left (code 3) at speed 0 is sent as 0x13.
    EXPECT_EQ(batch->Move(4, 0), S_OK);
    EXPECT_EQ(batch->SetMode(3), S_OK);
    EXPECT_EQ(Sent(batch.Get()), (std::vector<std::string>{"01 01 00 00", "03 13 00 00", "04 03 00 00", "05 02 00 00",
                                                           "10 00 00 00", "13 01 00 00", "15 01 00 00"}));
}

TEST_F(BatchTest, SendMergesWithTheLinkShadowsAndKeepsTheRecord)
{
    EXPECT_EQ(device_->MoveArm(0, 0), S_OK);  // 04 03
    EXPECT_EQ(device_->SetHand(0, 1), S_OK);  // 05 01
    ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
    EXPECT_EQ(batch->SetLeftRightMotor(0, 1), S_OK);
    EXPECT_EQ(batch->SetHand(1, 1), S_OK);
    // The batch's values are OR-ed into the link's shadows: the arm line gives 0x03 | 0x30 = 0x33,
    // and the hands give 0x01 | 0x02 = 0x03.
    EXPECT_EQ(Sent(batch.Get()), (std::vector<std::string>{"04 33 00 00", "05 03 00 00"}));
    // Sending did not clear the batch, and the shadows took what the batch sent.
    EXPECT_EQ(Sent(batch.Get()), (std::vector<std::string>{"04 33 00 00", "05 03 00 00"}));
    EXPECT_TRUE(sim_.ClearLog());
    EXPECT_EQ(device_->MoveArm(0, 4), S_OK);
    // The device's own next arm call sends 0x30, so the head bits the batch sent stayed in the
    // shadow while the arm bits were replaced.
    EXPECT_EQ(sim_.LoggedBytes(), std::vector<std::string>{"04 30 00 00"});
}

TEST_F(BatchTest, SendStopsAtTheFirstFailedWriteAndKeepsTheShadows)
{
    EXPECT_EQ(device_->MoveArm(1, 0), S_OK);  // motors 0x0C
    ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
    EXPECT_EQ(batch->MoveArm(0, 0), S_OK);
    EXPECT_EQ(batch->SetSpeaker(3), S_OK);
    ASSERT_TRUE(sim_.Fault("short-write", true));
    // The short-write fault makes the first write fail. The robot logs 0x0C | 0x03 = 0x0F, Send
    // returns E_FAIL, and the queued speaker line is never written.
    EXPECT_EQ(Sent(batch.Get(), E_FAIL), std::vector<std::string>{"04 0F 00 00"});
    ASSERT_TRUE(sim_.Fault("short-write", false));
    EXPECT_TRUE(sim_.ClearLog());
    EXPECT_EQ(device_->SetForwardBackwardMotor(2), S_OK);
    // The next body call merges into 0x0C rather than 0x0F, giving 0xCC: the failed write did not
    // update the shadow.
    EXPECT_EQ(sim_.LoggedBytes(), std::vector<std::string>{"04 CC 00 00"});
}

// A device that is not the robot link: its link pointer must never be followed.
class ForeignDevice final : public zoraz::ComObject<ForeignDevice, IZorazDevice> {
public:
    // The result GetDeviceLink returns, set by each step of the test below.
    HRESULT linkResult = S_OK;
    // The link pointer handed out, left null until the test points it at a buffer.
    DeviceLink* link = nullptr;

    // Hands out whatever the test set, without checking it, so that Send's handling of unusable
    // links can be exercised.
    HRESULT GetDeviceLink(DeviceLink** out) override
    {
        *out = link;
        return linkResult;
    }
    HRESULT Initialize(IZorazKernel*) override { return S_OK; }
    HRESULT Terminate() override { return S_OK; }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT GetName(char*, int) override { return E_NOTIMPL; }
    HRESULT Move(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT MoveArm(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SetHand(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SetLeftRightMotor(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT SetForwardBackwardMotor(LONG) override { return E_NOTIMPL; }
    HRESULT SetArmLock(LONG) override { return E_NOTIMPL; }
    HRESULT ChangeLight() override { return E_NOTIMPL; }
    HRESULT SetMode(LONG) override { return E_NOTIMPL; }
    HRESULT SetVideo(LONG) override { return E_NOTIMPL; }
    HRESULT SetVideoChannel(LONG) override { return E_NOTIMPL; }
    HRESULT SetControlChannel(LONG) override { return E_NOTIMPL; }
    HRESULT SetSpeaker(LONG) override { return E_NOTIMPL; }
    HRESULT SetPower(LONG) override { return E_NOTIMPL; }
    HRESULT CreateCommandBatch(IZorazCommandBatch**) override { return E_NOTIMPL; }
    HRESULT ReadStatus(ZORAZ_STATUS*) override { return E_NOTIMPL; }

private:
    // The private destructor means instances come from Make and are released through their
    // reference count.
    ~ForeignDevice() override = default;
};

TEST_F(BatchTest, SendToADeviceWithoutAUsableLinkWritesNothing)
{
    ComPtr<IZorazCommandBatch> batch = NewBatch(device_.Get());
    EXPECT_EQ(batch->SetMode(3), S_OK);
    ComPtr<ForeignDevice> foreign = ForeignDevice::Make();

    foreign->linkResult = E_UNEXPECTED;  // GetDeviceLink's failure comes back as it is
    EXPECT_EQ(batch->Send(foreign.Get()), E_UNEXPECTED);

    foreign->linkResult = S_OK;  // no link open
    EXPECT_EQ(batch->Send(foreign.Get()), E_FAIL);

    // A buffer of bytes posing as a link: Send must recognise that it is not the robot link and
    // refuse with E_FAIL.
    alignas(16) unsigned char garbage[64] = {0xFF};
    foreign->link = reinterpret_cast<DeviceLink*>(garbage);
    EXPECT_EQ(batch->Send(foreign.Get()), E_FAIL);
    // A null device is rejected with E_POINTER.
    EXPECT_EQ(batch->Send(nullptr), E_POINTER);
    // The log was never cleared in this test, so an empty log also shows that loading the link
    // wrote nothing.
    EXPECT_EQ(sim_.LoggedBytes(), std::vector<std::string>{});
}

}  // namespace
}  // namespace controltest
