// The registry calls within one process: dispositions, names, value types and sizes, orders,
// deletion and handles.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/registry/registry.h"
#include "registry_fixture.h"

using platform_test::RegistryTest;

namespace {

// Every test starts with key_ open on Software\Korvane\Timer with full access, and TearDown closes
// it. Keys made later under HKEY_CURRENT_USER\Software\Korvane therefore come after Timer.
class RegistryCalls : public RegistryTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korvane\\Timer", KEY_ALL_ACCESS,
                                 &key_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override { RegCloseKey(key_); }

    // Asks for each index from 0 until ERROR_NO_MORE_ITEMS. On success size comes back as the name
    // length without its terminator, which is checked against strlen. After any other error the
    // loop still moves on to the next index.
    std::vector<std::string> ValueNames(HKEY key)
    {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof name;
            LONG r = RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr);
            if (r == ERROR_NO_MORE_ITEMS)
                return names;
            EXPECT_EQ(r, ERROR_SUCCESS);
            EXPECT_EQ(size, std::strlen(name));
            names.push_back(name);
        }
    }

    // The same walk as ValueNames, over subkeys, without checking the returned size.
    std::vector<std::string> SubkeyNames(HKEY key)
    {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof name;
            LONG r = RegEnumKeyEx(key, i, name, &size);
            if (r == ERROR_NO_MORE_ITEMS)
                return names;
            EXPECT_EQ(r, ERROR_SUCCESS);
            names.push_back(name);
        }
    }

    HKEY key_ = nullptr;
};

TEST_F(RegistryCalls, CreateReportsWhetherTheKeyExistedAndMatchesNamesWithoutCase)
{
    HKEY k = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korvane\\Dosely\\Pills", 0, &k, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    RegCloseKey(k);
    // The different case and the trailing backslash still reach the key made just above.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\korvane\\DOSELY\\pills\\", 0, &k,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(k);
    // A null subkey name opens a second handle on the key itself.
    ASSERT_EQ(RegCreateKeyEx(key_, nullptr, 0, &k, &disposition), ERROR_SUCCESS);  // the key itself
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    RegCloseKey(k);

    HKEY korvane = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\KORVANE", KEY_READ, &korvane),
              ERROR_SUCCESS);
    // Timer comes first because SetUp made it, and each name keeps the spelling it was created
    // with, even though this open used other casing.
    EXPECT_EQ(SubkeyNames(korvane),
              (std::vector<std::string>{"Timer", "Dosely"}));  // first spelling kept
    RegCloseKey(korvane);

    ASSERT_EQ(SetText(key_, "Rate", "1"), ERROR_SUCCESS);
    // RATE replaces the data of Rate, but the stored name keeps its first spelling.
    ASSERT_EQ(SetText(key_, "RATE", "2"), ERROR_SUCCESS);
    EXPECT_EQ(GetText(key_, "rate"), "2");
    EXPECT_EQ(ValueNames(key_), (std::vector<std::string>{"Rate"}));

    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, &k), ERROR_FILE_NOT_FOUND);
    // k still held the value of a closed handle here, so this shows that a failed open clears its
    // output.
    EXPECT_EQ(k, nullptr);
    // The hives are separate.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korvane", 0, &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryCalls, RefusesMalformedKeyAndValueNames)
{
    HKEY k = nullptr;
    // The four names are refused for a leading backslash, an empty part between two backslashes, a
    // line break and a control character.
    for (const char* bad : {"\\Leading", "Two\\\\Slashes", "Line\nBreak", "Bell\a"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, bad, 0, &k, nullptr), ERROR_INVALID_PARAMETER);
    }
    // A value name may hold backslashes, but nothing that cannot stand on one line of the file.
    EXPECT_EQ(SetText(key_, "C:\\path", "x"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key_, "Line\nBreak", "x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetText(key_, "Bell\a", "x"), ERROR_INVALID_PARAMETER);
    // 255 characters is the longest key name accepted; one more is refused.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::string(256, 'k').c_str(), 0, &k, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::string(255, 'k').c_str(), 0, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    // A null pointer for the returned handle is refused.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "x", 0, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryCalls, ValuesKeepFirstWriteOrderAndSubkeysCreationOrder)
{
    for (const char* name : {"C", "A", "B"})
        ASSERT_EQ(SetText(key_, name, name), ERROR_SUCCESS);
    // "a" matches "A" without regard to case, so only its data changes and the order stays C, A,
    // B.
    ASSERT_EQ(SetText(key_, "a", "again"), ERROR_SUCCESS);  // rewriting keeps the place
    EXPECT_EQ(ValueNames(key_), (std::vector<std::string>{"C", "A", "B"}));
    ASSERT_EQ(RegDeleteValue(key_, "A"), ERROR_SUCCESS);
    // A value that is deleted and written again goes to the end.
    ASSERT_EQ(SetText(key_, "A", "new"), ERROR_SUCCESS);
    // A null name writes the default value, which enumerates as "" and is placed last because it
    // is the newest.
    ASSERT_EQ(SetText(key_, nullptr, "default"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key_), (std::vector<std::string>{"C", "B", "A", ""}));
    EXPECT_EQ(GetText(key_, ""), "default");
    EXPECT_EQ(RegDeleteValue(key_, "Missing"), ERROR_FILE_NOT_FOUND);

    for (const char* name : {"zeta", "Alpha", "mid"}) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyEx(key_, name, 0, &k, nullptr), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    EXPECT_EQ(SubkeyNames(key_), (std::vector<std::string>{"zeta", "Alpha", "mid"}));
    DWORD subkeys = 0, values = 0;
    // Four values: C, B, A and the default.
    ASSERT_EQ(RegQueryInfoKey(key_, &subkeys, &values), ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 3u);
    EXPECT_EQ(values, 4u);
}

TEST_F(RegistryCalls, SetValueStoresEachTypeAsTheCallsDescribe)
{
    struct Case {
        const char* what;
        DWORD type;
        // The size passed is data.size(), so any embedded zero counts as data.
        std::string data;  // the bytes passed, with their size
        LONG result;
        std::string stored;  // bytes RegQueryValueEx returns
    } cases[] = {
        {"text with terminator", REG_SZ, std::string("abc\0", 4), ERROR_SUCCESS,
         std::string("abc\0", 4)},
        {"text without terminator", REG_SZ, "abc", ERROR_SUCCESS, std::string("abc\0", 4)},
        {"text ends at its first zero", REG_SZ, std::string("ab\0cd\0", 6), ERROR_SUCCESS,
         std::string("ab\0", 3)},
        {"empty text", REG_SZ, "", ERROR_SUCCESS, std::string("\0", 1)},
        {"dword", REG_DWORD, std::string("\x1f\0\0\x80", 4), ERROR_SUCCESS,
         std::string("\x1f\0\0\x80", 4)},
        {"dword of 3 bytes", REG_DWORD, "\x01\x02\x03", ERROR_INVALID_PARAMETER, ""},
        {"dword of 8 bytes", REG_DWORD, std::string(8, '\1'), ERROR_INVALID_PARAMETER, ""},
        {"binary with zeros", REG_BINARY, std::string("\0\1\0\2", 4), ERROR_SUCCESS,
         std::string("\0\1\0\2", 4)},
        {"empty binary", REG_BINARY, "", ERROR_SUCCESS, ""},
        {"another type, kept as bytes", 7, std::string("a\0\0", 3), ERROR_SUCCESS,
         std::string("a\0\0", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RegSetValueEx(key_, "v", c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                static_cast<DWORD>(c.data.size())),
                  c.result);
        if (c.result != ERROR_SUCCESS)
            continue;
        BYTE buffer[64];
        DWORD size = sizeof buffer, type = 0;
        ASSERT_EQ(RegQueryValueEx(key_, "v", &type, buffer, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.stored);
    }
    // A null data pointer with a nonzero size is refused.
    EXPECT_EQ(RegSetValueEx(key_, "v", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryCalls, SmallBuffersGetMoreDataAndTheSizeNeeded)
{
    // The stored size is 27 characters plus the added terminator, which is the 28 every case below
    // expects back.
    ASSERT_EQ(SetText(key_, "Prompt", "Time to take your medicine!"),
              ERROR_SUCCESS);  // 27 characters
    struct Case {
        bool withData;
        DWORD size;
        LONG result;
        DWORD sizeAfter;
    } cases[] = {
        {false, 0, ERROR_SUCCESS, 28},  // size only
        {true, 0, ERROR_MORE_DATA, 28},
        {true, 27, ERROR_MORE_DATA, 28},  // no room for the terminator
        {true, 28, ERROR_SUCCESS, 28},
        {true, 100, ERROR_SUCCESS, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[100];
        DWORD size = c.size, type = 0;
        EXPECT_EQ(RegQueryValueEx(key_, "Prompt", &type,
                                  c.withData ? reinterpret_cast<BYTE*>(buffer) : nullptr, &size),
                  c.result);
        EXPECT_EQ(size, c.sizeAfter);
        EXPECT_EQ(type, DWORD(REG_SZ));
        if (c.result == ERROR_SUCCESS && c.withData) {
            EXPECT_STREQ(buffer, "Time to take your medicine!");
        }
    }
    // A data buffer given without a size pointer is refused, since the call cannot know how much
    // room the buffer has.
    EXPECT_EQ(RegQueryValueEx(key_, "Prompt", nullptr, reinterpret_cast<BYTE*>(this), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(key_, "Absent", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

    // Enumeration: a name buffer too small, then a data buffer too small.
    char name[6];
    DWORD nameSize = sizeof name;
    EXPECT_EQ(RegEnumValue(key_, 0, name, &nameSize, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    // "Prompt" has 6 characters, so the call asks for 7 with the terminator; on failure the
    // reported size counts the terminator, while on success it does not.
    EXPECT_EQ(nameSize, 7u);
    char bigName[7];
    nameSize = sizeof bigName;
    BYTE data[4];
    DWORD dataSize = sizeof data, type = 0;
    // The name now fits but 4 data bytes do not hold 28; the name is still filled in and the full
    // data size is reported.
    EXPECT_EQ(RegEnumValue(key_, 0, bigName, &nameSize, &type, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_STREQ(bigName, "Prompt");
    EXPECT_EQ(dataSize, 28u);
    // Only one value exists, so index 1 is already past the end.
    EXPECT_EQ(RegEnumValue(key_, 1, bigName, &nameSize, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyEx(key_, "LongerName", 0, &sub, nullptr), ERROR_SUCCESS);
    RegCloseKey(sub);
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(key_, 0, name, &nameSize), ERROR_MORE_DATA);
    // "LongerName" has 10 characters, so 11 with the terminator.
    EXPECT_EQ(nameSize, 11u);
}

TEST_F(RegistryCalls, DeleteKeyRefusesSubkeysAndDeleteTreeRemovesEverything)
{
    HKEY a = nullptr, b = nullptr, c = nullptr;
    ASSERT_EQ(RegCreateKeyEx(key_, "A", 0, &a, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyEx(key_, "A\\B\\C", 0, &c, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(key_, "a\\b", 0, &b), ERROR_SUCCESS);
    ASSERT_EQ(SetText(c, "v", "x"), ERROR_SUCCESS);

    // A key with subkeys cannot be deleted this way, and nothing under it changes.
    EXPECT_EQ(RegDeleteKey(key_, "A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetText(c, "v"), "x");
    EXPECT_EQ(RegDeleteKey(key_, "A\\Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key_, ""), ERROR_INVALID_PARAMETER);

    ASSERT_EQ(RegDeleteKey(key_, "A\\B\\C"), ERROR_SUCCESS);
    // c still refers to the deleted C, so reading through it gives the error text instead of "x".
    EXPECT_EQ(GetText(c, "v"), "<error 1018>");
    // Names match without regard to case, so "a" removes A together with B and C.
    ASSERT_EQ(RegDeleteTree(key_, "a"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(key_, "a"), ERROR_FILE_NOT_FOUND);

    // Every call on a handle of a deleted key says so, even after the key is made again.
    HKEY again = nullptr;
    // Making A\B again gives a new key; the old handles a and b still refer to the deleted ones.
    ASSERT_EQ(RegCreateKeyEx(key_, "A\\B", 0, &again, nullptr), ERROR_SUCCESS);
    for (HKEY dead : {a, b}) {
        HKEY k = nullptr;
        char name[16];
        DWORD size = sizeof name;
        EXPECT_EQ(SetText(dead, "v", "x"), ERROR_KEY_DELETED);
        EXPECT_EQ(RegQueryValueEx(dead, "v", nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegDeleteValue(dead, "v"), ERROR_KEY_DELETED);
        EXPECT_EQ(RegEnumValue(dead, 0, name, &size, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegEnumKeyEx(dead, 0, name, &size), ERROR_KEY_DELETED);
        EXPECT_EQ(RegQueryInfoKey(dead, nullptr, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegCreateKeyEx(dead, "X", 0, &k, nullptr), ERROR_KEY_DELETED);
        EXPECT_EQ(RegOpenKeyEx(dead, nullptr, 0, &k), ERROR_KEY_DELETED);
        EXPECT_EQ(RegDeleteTree(dead, nullptr), ERROR_KEY_DELETED);
        // Closing a handle to a deleted key still succeeds and releases it.
        EXPECT_EQ(RegCloseKey(dead), ERROR_SUCCESS);
    }
    RegCloseKey(c);
    EXPECT_EQ(SetText(again, "v", "fine"), ERROR_SUCCESS);
    RegCloseKey(again);

    // Without a subkey, RegDeleteTree empties the key but keeps it.
    ASSERT_EQ(SetText(key_, "Rate", "5"), ERROR_SUCCESS);
    // With a null subkey, key_ itself is emptied but kept; its subkeys were already gone.
    ASSERT_EQ(RegDeleteTree(key_, nullptr), ERROR_SUCCESS);
    // Starting at 1 shows that the call really wrote the zeros.
    DWORD subkeys = 1, values = 1;
    ASSERT_EQ(RegQueryInfoKey(key_, &subkeys, &values), ERROR_SUCCESS);
    EXPECT_EQ(subkeys + values, 0u);
}

TEST_F(RegistryCalls, InvalidHandlesAreRefusedAndRootsStayUsable)
{
    HKEY closed = nullptr;
    ASSERT_EQ(RegOpenKeyEx(key_, nullptr, 0, &closed), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A value that no open or create call returned.
    HKEY garbage = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0xdeadbeef));
    for (HKEY bad : {HKEY(nullptr), closed, garbage}) {
        HKEY k = nullptr;
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegOpenKeyEx(bad, "x", 0, &k), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCreateKeyEx(bad, "x", 0, &k, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(SetText(bad, "v", "x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueEx(bad, "v", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteKey(bad, "x"), ERROR_INVALID_HANDLE);
    }
    // Closing a root succeeds, and the root is still usable afterwards.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, "AtTheRoot", "yes"), ERROR_SUCCESS);
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "attheroot"), "yes");
}

// Four threads each write 50 values into their own subkey T0 to T3 while all of them create and
// open keys under key_ at once. Nothing inside the threads asserts, so a lost write shows up only
// in the counts at the end.
TEST_F(RegistryCalls, ThreadsWritingAtOnceLoseNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) {
                HKEY k = nullptr;
                std::string sub = "T" + std::to_string(t);
                if (RegCreateKeyEx(key_, sub.c_str(), 0, &k, nullptr) == ERROR_SUCCESS) {
                    SetText(k, std::to_string(i).c_str(), sub);
                    RegCloseKey(k);
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t) {
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyEx(key_, ("T" + std::to_string(t)).c_str(), 0, &k), ERROR_SUCCESS);
        DWORD values = 0;
        RegQueryInfoKey(k, nullptr, &values);
        // Names 0 to 49 differ within each subkey, so 50 values means that no write was lost or
        // merged.
        EXPECT_EQ(values, 50u);
        RegCloseKey(k);
    }
}

}  // namespace
