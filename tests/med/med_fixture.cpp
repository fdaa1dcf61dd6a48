// The medication tests' fixture.
#include "tests/med/med_fixture.h"

#include "SDK/med/pill_file.h"
#include "platform/com/taskmem.h"
#include "tests/med/pill_bytes.h"
#include "tests/reminders_support/file_utils.h"

namespace medtest {

// Frees both texts of a record that GetPill or the enumerator filled, then nulls them so the
// record holds no freed pointer.
void MedicationKind::Free(PillRecord& r)
{
    CoTaskMemFree(r.name);
    CoTaskMemFree(r.description);
    r.name = r.description = nullptr;
}

ULONG MedicationKind::Add(IMedicationReminder* m, std::optional<std::string> text)
{
    // Name and description share the buffer of text, which lives until this call returns; with no
    // text, both are null.
    PillRecord r{};
    r.name = text ? text->data() : nullptr;
    r.description = r.name;
    EXPECT_EQ(m->AddPill(&r), S_OK);
    return r.id;
}

Pill MedicationKind::Read(IMedicationReminder* m, ULONG id)
{
    PillRecord r{};
    r.id = id;
    // A failed GetPill gives the default Pill with id 0, which tests read as "no such pill".
    if (m->GetPill(&r) != S_OK)
        return {};
    // Null texts become "(null)" so that null and empty stay distinct. Only the first count timer
    // ids are copied.
    Pill p{r.id, r.name ? r.name : "(null)", r.description ? r.description : "(null)", {}};
    for (int i = 0; i < r.count; ++i)
        p.timers.push_back(r.timerIds[i]);
    Free(r);
    return p;
}

std::string MedicationKind::OneEntryFile(ULONG id, const std::string& text)
{
    remindertest::LeBytes b;
    b.U32(1);
    // The name length is the text's size and the description length is zero, matching the text and
    // the empty text written after the record.
    PillFileRecord(b, id, {}, static_cast<uint32_t>(text.size()), 0);
    b.Text(text).Text("");
    return b.Str();
}

std::vector<std::string> MedicationKind::BadFiles()
{
    using remindertest::LeBytes;
    // This is a valid one-pill file with texts "Aspirin" and "abc". The first bad file drops its
    // last two text bytes; the second claims 0xFFFFFFFF pills over the same body; the third
    // follows a count of one with 43 zero bytes.
    LeBytes good;
    good.U32(1);
    PillFileRecord(good, 1, {}, 7, 3);
    good.Text("Aspirin").Text("abc");
    return {
        good.Str().substr(0, good.Str().size() - 2),  // texts cut short
        LeBytes().U32(0xFFFFFFFF).Raw(good.Str().substr(4)).Str(),
        LeBytes().U32(1).Fill(43, 0).Str(),
    };
}

bool MedicationKind::Parse(const std::string& bytes, std::vector<Entry>* list)
{
    return zoraz::med::ParsePillFile(remindertest::AsBytes(bytes), list, nullptr);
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

std::vector<Pill> MedicationTest::AllPills()
{
    std::vector<Pill> out;
    ComPtr<IEnumZorazPills> e;
    EXPECT_EQ(med_->EnumPills(e.Put()), S_OK);
    PillRecord r{};
    ULONG fetched = 0;
    // Each enumerated pill is read again by id, so the result shows GetPill's view. The enumerated
    // record's texts are freed on every round.
    while (e && e->Next(1, &r, &fetched) == S_OK) {
        out.push_back(GetPill(r.id));
        MedicationKind::Free(r);
    }
    return out;
}

void PrintTo(const Pill& p, std::ostream* os)
{
    *os << "{" << p.id << ", \"" << p.name << "\", \"" << p.description << "\", [";
    for (ULONG t : p.timers)
        *os << t << " ";
    *os << "]}";
}

}  // namespace medtest
