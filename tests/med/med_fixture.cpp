// The medication tests' fixture.
#include "tests/med/med_fixture.h"

#include "platform/com/taskmem.h"

namespace medtest {

void MedicationTest::RegisterOnce(remindertest::Voice voice)
{
    if (!registered_)
        Register("Dosely.so", voice);
    registered_ = true;
}

void MedicationTest::Start(remindertest::Voice voice)
{
    med_.Reset();
    RegisterOnce(voice);
    StartKernel();
    ASSERT_EQ(Load(CLSID_Medication), S_OK);
    med_ = Find<IMedicationReminder>();
    ASSERT_TRUE(med_);
}

void MedicationTest::Restart()
{
    med_.Reset();
    StopKernel();
    Start();
}

ULONG MedicationTest::AddPill(std::optional<std::string> name, std::optional<std::string> description,
                              std::initializer_list<ULONG> timers)
{
    PillRecord r{};
    r.name = name ? name->data() : nullptr;
    r.description = description ? description->data() : nullptr;
    for (ULONG t : timers)
        r.timerIds[r.count++] = t;
    EXPECT_EQ(med_->AddPill(&r), S_OK);
    return r.id;
}

MedicationTest::Pill MedicationTest::GetPill(ULONG id)
{
    PillRecord r{};
    r.id = id;
    if (med_->GetPill(&r) != S_OK)
        return {};
    Pill p{r.id, r.name ? r.name : "(null)", r.description ? r.description : "(null)", {}};
    for (int i = 0; i < r.count; ++i)
        p.timers.push_back(r.timerIds[i]);
    CoTaskMemFree(r.name);
    CoTaskMemFree(r.description);
    return p;
}

std::vector<MedicationTest::Pill> MedicationTest::AllPills()
{
    std::vector<Pill> out;
    ComPtr<IEnumZorazPills> e;
    EXPECT_EQ(med_->EnumPills(e.Put()), S_OK);
    PillRecord r{};
    ULONG fetched = 0;
    while (e && e->Next(1, &r, &fetched) == S_OK) {
        out.push_back(GetPill(r.id));
        CoTaskMemFree(r.name);
        CoTaskMemFree(r.description);
    }
    return out;
}

std::string MedicationTest::DataFile()
{
    char path[kZorazPathSize] = {};
    EXPECT_EQ(med_->GetDataFile(path), S_OK);
    return path;
}

void PrintTo(const MedicationTest::Pill& p, std::ostream* os)
{
    *os << "{" << p.id << ", \"" << p.name << "\", \"" << p.description << "\", [";
    for (ULONG t : p.timers)
        *os << t << " ";
    *os << "]}";
}

}  // namespace medtest
