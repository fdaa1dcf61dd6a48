// The cases every reminder module must pass, as typed test patterns over a Kind (see
// reminder_module_fixture.h, and MedicationKind / AppointmentsKind for what else a Kind gives).
// Each module's test program instantiates them for its own module, so they run under its label:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Medication, ReminderModuleCases, medtest::MedicationKind);
//   INSTANTIATE_TYPED_TEST_SUITE_P(Medication, ReminderDataFileCases, medtest::MedicationKind);
//
// Included by exactly one file of each test program (the patterns define the tests).
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/durable_file.h"
#include "platform/registry/regkey.h"
#include "tests/reminders_support/cut_off_writes.h"
#include "tests/reminders_support/file_utils.h"
#include "tests/reminders_support/le_bytes.h"
#include "tests/reminders_support/reminder_data_file.h"
#include "tests/reminders_support/reminder_module_fixture.h"

namespace remindertest {

// --- The interface -----------------------------------------------------------------------------

template <class Kind>
class ReminderModuleCases : public ReminderModuleTest<Kind> {
protected:
    typename Kind::Interface* M() { return this->module_.Get(); }
};
TYPED_TEST_SUITE_P(ReminderModuleCases);

TYPED_TEST_P(ReminderModuleCases, InterfaceRefusesBadArguments)
{
    using K = TypeParam;
    auto* m = this->M();
    ULONG id = K::Add(m, "A");
    typename K::Record unknown{};
    unknown.id = id + 1;
    std::string longPath(260, 'p'), fitting(259, 'p');
    struct Case {
        const char* call;
        HRESULT got;
        HRESULT expected;
    } cases[] = {
        {"Count(null)", K::Count(m, nullptr), E_POINTER},
        {"Enumerate(null)", K::Enumerate(m, nullptr), E_POINTER},
        {"Add(null)", K::Add(m, static_cast<typename K::Record*>(nullptr)), E_POINTER},
        {"Change(null)", K::Change(m, nullptr), E_POINTER},
        {"Change(unknown)", K::Change(m, &unknown), E_FAIL},
        {"Remove(0)", K::Remove(m, 0), E_FAIL},
        {"Remove(unknown)", K::Remove(m, id + 1), E_FAIL},
        {"Get(null)", K::Get(m, nullptr), K::kNullRecordResult},
        {"Get(unknown)", K::Get(m, &unknown), E_FAIL},
        {"SetDataFile(null)", m->SetDataFile(nullptr), E_POINTER},
        {"SetDataFile(260 characters)", m->SetDataFile(longPath.c_str()), E_INVALIDARG},
        {"GetDataFile(null)", m->GetDataFile(nullptr), E_POINTER},
        {"GetClassID(null)", m->GetClassID(nullptr), E_POINTER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.call;
    ULONG count = 0;
    ASSERT_EQ(K::Count(m, &count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_NE(this->DataFile(), longPath);  // a refused path changes nothing
    ASSERT_EQ(m->SetDataFile(fitting.c_str()), S_OK);
    EXPECT_EQ(this->DataFile(), fitting);
}

TYPED_TEST_P(ReminderModuleCases, EnumerationIsASnapshotInListOrder)
{
    using K = TypeParam;
    auto* m = this->M();
    ULONG a = K::Add(m, "A"), b = K::Add(m, "B");
    ULONG c = K::Add(m, std::nullopt);
    ASSERT_EQ(K::Remove(m, b), S_OK);
    ULONG d = K::Add(m, "D");  // takes the freed slot
    EXPECT_EQ(d, c + 1);       // ids are never reused

    ComPtr<typename K::EnumInterface> e;
    ASSERT_EQ(K::Enumerate(m, e.Put()), S_OK);
    ASSERT_EQ(K::Remove(m, a), S_OK);  // the snapshot does not change
    typename K::Record r[5] = {};
    ULONG fetched = 99;
    EXPECT_EQ(e->Next(4, r, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 99u);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(e->Skip(4), S_FALSE);
    ASSERT_EQ(e->Next(2, r, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(r[0].id, a);
    EXPECT_STREQ(K::Text(r[0]), "A");
    EXPECT_EQ(r[1].id, d);
    ComPtr<typename K::EnumInterface> clone;
    ASSERT_EQ(e->Clone(clone.Put()), S_OK);
    ASSERT_EQ(clone->Next(1, &r[2], &fetched), S_OK);  // where its source stood
    EXPECT_EQ(r[2].id, c);
    EXPECT_EQ(K::Text(r[2]), nullptr);  // a null text stays null
    EXPECT_EQ(clone->Next(1, &r[3], &fetched), S_FALSE);  // at the end
    ASSERT_EQ(e->Reset(), S_OK);
    ASSERT_EQ(e->Skip(2), S_OK);
    ASSERT_EQ(e->Next(1, &r[3], &fetched), S_OK);
    EXPECT_EQ(r[3].id, c);
    ASSERT_EQ(e->Reset(), S_OK);
    ASSERT_EQ(e->Next(1, &r[4], &fetched), S_OK);
    EXPECT_STREQ(K::Text(r[4]), "A");
    EXPECT_NE(K::Text(r[4]), K::Text(r[0]));  // every record carries its own copies
    for (auto& x : r)
        K::Free(x);
}

REGISTER_TYPED_TEST_SUITE_P(ReminderModuleCases, InterfaceRefusesBadArguments, EnumerationIsASnapshotInListOrder);

// --- The data file -----------------------------------------------------------------------------

// The data file as the module reads and writes it: a bad file stops the module without being
// overwritten, a missing one gives an empty list at the default path, and a write that fails or
// is cut off at any step leaves a loadable file.
template <class Kind>
class ReminderDataFileCases : public ReminderModuleTest<Kind> {
protected:
    // The module is loaded per test, after the test has prepared its files.
    void SetUp() override {}

    typename Kind::Interface* M() { return this->module_.Get(); }
    ULONG Count()
    {
        ULONG count = 0;
        EXPECT_EQ(Kind::Count(M(), &count), S_OK);
        return count;
    }
    // Starts the module on its file at `path_`, adds an entry and restarts, so the entry is
    // saved; the list the file then holds.
    std::vector<typename Kind::Entry> StartWithOneSaved()
    {
        ConfigureDataFile<Kind>(path_);
        this->Start();
        Kind::Add(M(), "Saved");
        this->Restart();
        return ParseFile<Kind>(path_);
    }
    std::string DefaultPath() { return this->env_.Home() + "/.local/share/Zoraz Modules/" + Kind::kDefaultFileName; }

    std::string path_ = this->env_.Root() + "/my " + Kind::kListName + ".dat";
};
TYPED_TEST_SUITE_P(ReminderDataFileCases);

TYPED_TEST_P(ReminderDataFileCases, BadFileStopsTheModuleAndIsKept)
{
    using K = TypeParam;
    this->RegisterOnce();
    for (const std::string& bytes : K::BadFiles()) {
        WriteFile(this->path_, bytes);
        ConfigureDataFile<K>(this->path_);
        this->StartKernel();
        EXPECT_EQ(this->Load(K::ClassId()), E_FAIL);
        EXPECT_FALSE(this->template Find<typename K::Interface>());
        this->StopKernel();
        EXPECT_EQ(ReadFile(this->path_), bytes);  // nothing overwrote the user's file
        RegKey key = RegKey::Open(HKEY_CURRENT_USER, K::kSettingsKey);
        EXPECT_EQ(key.ReadString(K::kDataFileValue), this->path_);
    }
}

TYPED_TEST_P(ReminderDataFileCases, MissingFileGivesAnEmptyListAtTheDefaultPath)
{
    ConfigureDataFile<TypeParam>(this->env_.Root() + "/no such folder/" + TypeParam::kDefaultFileName);
    this->Start();
    EXPECT_EQ(this->Count(), 0u);
    EXPECT_EQ(this->DataFile(), this->DefaultPath());
}

// Without settings (a new profile, a reinstallation) a list at the default path is loaded, not
// replaced by an empty one.
TYPED_TEST_P(ReminderDataFileCases, ListAtTheDefaultPathIsLoadedWithoutSettings)
{
    using K = TypeParam;
    std::filesystem::create_directories(std::filesystem::path(this->DefaultPath()).parent_path());
    WriteFile(this->DefaultPath(), K::OneEntryFile(4, "Iron"));

    this->Start();
    EXPECT_EQ(this->Count(), 1u);
    EXPECT_EQ(K::Read(this->M(), 4), K::OneEntryShown(4, "Iron"));
}

// The list saved at the end of a run, then changed: a write that fails at any step keeps the
// saved list (only a failure after the rename leaves the new one, which is just as whole).
TYPED_TEST_P(ReminderDataFileCases, FailedWriteAtAnyStepKeepsTheSavedList)
{
    using K = TypeParam;
    const auto saved = this->StartWithOneSaved();
    ASSERT_EQ(saved.size(), 1u);

    for (int k = 0; k < kDurableStepCount; ++k) {
        auto step = static_cast<DurableStep>(k);
        SCOPED_TRACE(DurableStepName(step));
        ULONG added = K::Add(this->M(), "Unsaved");
        {
            ScopedDurableStepHook fail([step](DurableStep s) { return s == step ? ENOSPC : 0; });
            this->module_.Reset();
            this->StopKernel();
        }
        auto now = ParseFile<K>(this->path_);
        if (step == DurableStep::SyncFolder) {
            EXPECT_EQ(now.size(), 2u);
            this->Start();
            ASSERT_EQ(K::Remove(this->M(), added), S_OK);
            this->Restart();  // back to the saved list for the next step
        } else {
            EXPECT_EQ(now, saved);
            this->Start();
        }
        EXPECT_EQ(this->Count(), 1u);
    }
}

// A process that dies at any step of the write leaves the old list or the new one, whole.
TYPED_TEST_P(ReminderDataFileCases, WriteCutOffAtAnyStepLeavesALoadableList)
{
    using K = TypeParam;
    const auto saved = this->StartWithOneSaved();
    K::Add(this->M(), "Unsaved");

    // Terminate replaces the settings hive as well; the list is the last file it replaces.
    // Every child starts from the same registry, so each makes the same replacements.
    FolderSnapshot registry(this->env_.RegistryDir()), files(this->env_.Root());
    auto unload = [this] { this->kernel_->RemoveModule(K::ClassId()); };
    const int replacements = CountReplacementsInChild(unload);
    registry.Restore();
    files.Restore();
    ASSERT_GE(replacements, 1);
    ASSERT_LT(replacements, 100);

    for (int k = 0; k < kDurableStepCount; ++k) {
        auto step = static_cast<DurableStep>(k);
        SCOPED_TRACE(DurableStepName(step));
        int code = DieInChildAt(replacements, step, unload);
        registry.Restore();
        ASSERT_EQ(code, 42);
        auto now = ParseFile<K>(this->path_);
        EXPECT_EQ(now.size(), step > DurableStep::Rename ? 2u : 1u);
        if (step <= DurableStep::Rename) {
            EXPECT_EQ(now, saved);
        }
        RemoveStaleTemporaries(this->path_);
        files.Restore();
    }
}

REGISTER_TYPED_TEST_SUITE_P(ReminderDataFileCases, BadFileStopsTheModuleAndIsKept,
                            MissingFileGivesAnEmptyListAtTheDefaultPath, ListAtTheDefaultPathIsLoadedWithoutSettings,
                            FailedWriteAtAnyStepKeepsTheSavedList, WriteCutOffAtAnyStepLeavesALoadableList);

}  // namespace remindertest
