// The hive text format: what the writer produces, what the reader accepts, and what it refuses.
#include "platform/registry/hive_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/registry/registry.h"

using zoraz::registry::HiveKey;
using zoraz::registry::ParseHiveText;
using zoraz::registry::WriteHiveText;

namespace {

// The parser is given the same root name as the writer, and it refuses any section under another
// root, so both sides of every test here must agree on this name.
constexpr const char* kRoot = "HKEY_CURRENT_USER";

// Copies the characters as they are and adds no terminator, so Bytes("default") is 7 bytes; the
// round trip shows that text values come back from the parser without a terminator too.
std::vector<BYTE> Bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// Low byte first, so Dword(0x1f) is 1f 00 00 00, the same bytes the parser makes from "dword:1F".
std::vector<BYTE> Dword(DWORD d)
{
    return {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
}

// A compact picture of a tree: "[path] name:type=hexbytes ..." per key, depth first.
std::string Describe(const HiveKey& key, const std::string& path = "")
{
    // The root prints as "[]" and each subkey as its path from the root, so a key A with a dword
    // value x of 0x1f reads "[\A] x:4=1f000000". Value types print in decimal and data in
    // lower-case hex with no separators.
    std::string out = "[" + path + "]";
    for (const auto& v : key.Values()) {
        out += " " + v.name + ":" + std::to_string(v.type) + "=";
        for (BYTE b : v.data) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", b);
            out += h;
        }
    }
    out += "\n";
    // Subkeys follow their parent in the order the tree holds them, so a tree rebuilt in a
    // different order gives a different picture.
    for (const auto& sub : key.Subkeys())
        out += Describe(*sub, path + "\\" + sub->Name());
    return out;
}

TEST(HiveText, WritesTheExportFormatAndReadsItBackInTheSameOrder)
{
    HiveKey root;
    // Only Timer gets values; Software and Korvane are still written as sections of their own with
    // nothing below their headers.
    HiveKey& timer = root.AddSubkey("Software").AddSubkey("Korvane").AddSubkey("Timer");
    timer.SetValue("", REG_SZ, Bytes("default"));
    timer.SetValue("Path", REG_SZ, Bytes("C:\\dir\\\"quoted\""));
    timer.SetValue("Count", REG_DWORD, Dword(0x1f));
    std::vector<BYTE> blob(100);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = BYTE(i * 7);
    timer.SetValue("Timers", REG_BINARY, blob);
    // A newline cannot stand inside a quoted string, so the writer falls back to hex(1) and
    // appends a zero byte, which the parser strips again on the way back.
    timer.SetValue("Lines", REG_SZ, Bytes("one\ntwo"));  // cannot stand on one line
    // A type with no text form is written as hex(7) with its bytes exactly as given, with no zero
    // added.
    timer.SetValue("Multi", 7, Bytes(std::string("a\0b\0\0", 5)));
    timer.SetValue("Empty", REG_BINARY, {});
    // Added after Korvane, so it is written last even though "Empty Key" sorts before "Korvane":
    // sections follow creation order, not name order.
    root.FindSubkey("Software")->AddSubkey("Empty Key");

    std::string text = WriteHiveText(root, kRoot);

    // The default value is written as @, and backslashes and quotes inside a string are doubled or
    // escaped; dword data is written as eight hex digits.
    EXPECT_TRUE(
        text.starts_with("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Korvane]\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Korvane\\Timer]\n"
                         "@=\"default\"\n"
                         "\"Path\"=\"C:\\\\dir\\\\\\\"quoted\\\"\"\n"
                         "\"Count\"=dword:0000001f\n"
                         "\"Timers\"=hex:00,07,0e,"))
        << text;
    EXPECT_NE(text.find("\"Lines\"=hex(1):6f,6e,65,0a,74,77,6f,00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Multi\"=hex(7):61,00,62,00,00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Empty\"=hex:\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("[HKEY_CURRENT_USER\\Software\\Empty Key]\n\n")) << text;
    // Long binary values wrap like the export format does.
    std::istringstream lines(text);
    // 100 bytes print as about 300 characters, which in lines of at most 80 columns needs at least
    // three lines ending in the ",\" continuation mark.
    int continued = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        continued += line.ends_with(",\\");
    }
    EXPECT_GE(continued, 3);

    HiveKey back;
    std::string error;
    ASSERT_TRUE(ParseHiveText(text, kRoot, &back, &error)) << error;
    // Equal pictures mean that names, types, bytes and order all survive a write followed by a
    // read.
    EXPECT_EQ(Describe(back), Describe(root));
}

// Variants a hand-edited or foreign-made file may contain.
TEST(HiveText, AcceptsHandEditedVariants)
{
    // Each expected string uses the Describe picture, so "[]\n" alone means an empty root.
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"empty file", "", "[]\n"},
        {"CRLF, BOM, comments, lower-case root, spaces around =",
         "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n; a comment\r\n"
         "[hkey_current_user\\A]\r\n\"x\" = dword:1F\r\n",
         "[]\n[\\A] x:4=1f000000\n"},
        {"hex continued over lines, hex(2), hex(1) up to its zero",
         "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"b\"=hex:01,02,\\\n   03, "
         "04\n"
         "\"e\"=hex(2):25,00\n\"s\"=hex(1):68,69,00,7a,00\n",
         "[]\n[\\A] b:3=01020304 e:2=2500 s:1=6869\n"},
        {"deletions of values and keys",
         "Windows Registry Editor Version "
         "5.00\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"1\"\n\"y\"=\"2\"\n"
         "[HKEY_CURRENT_USER\\A\\C]\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=-\n[-HKEY_CURRENT_USER\\A\\C]"
         "\n\"z\"=\"ignored\"\n",
         "[]\n[\\A]\n[\\A\\B] y:1=32\n"},
        {"a later line for the same value replaces it in place",
         "Windows Registry Editor Version "
         "5.00\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\"y\"=\"2\"\n\"X\"=\"3\"\n",
         "[]\n[\\A] x:1=33 y:1=32\n"},
    };
    // In the deletion case, "[-…\A\C]" removes C, the "z" line in that deleted section is dropped,
    // and "x"=- removes x. In the replacement case, "X" matches x without regard to case, so x
    // keeps its first spelling and place and takes the data "3".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HiveKey root;
        std::string error;
        ASSERT_TRUE(ParseHiveText(c.text, kRoot, &root, &error)) << error;
        EXPECT_EQ(Describe(root), c.expected);
    }
}

TEST(HiveText, RefusesMalformedTextNamingTheLine)
{
    const std::string header = "Windows Registry Editor Version 5.00\n";
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"REGEDIT4\n", "line 1: the first line"},
        {std::string("\x00\x01garbage", 9), "line 1:"},
        {header + "\"x\"=\"1\"\n", "line 2: a value comes before the first section"},
        {header + "[HKEY_LOCAL_MACHINE\\A]\n",
         "line 2: the section is not under HKEY_CURRENT_USER"},
        {header + "[HKEY_CURRENT_USER\\A\n", "line 2: the section header does not end"},
        {header + "[HKEY_CURRENT_USER\\A\\\\B]\n", "line 2: the section has an empty key name"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=\"unterminated\n", "line 3: the text value"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\" trailing\n", "line 3: the text value"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x=\"1\"\n", "line 3:"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n", "line 3: the dword value"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:\n", "line 3: the dword value"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,2g\n", "line 3: a hex byte"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\n",
         "line 3: the hex list ends with a comma"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\",
         "line 3: the hex value continues past"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=hex(zz):01\n", "line 3: the hex value type"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"x\"=str:1\n", "line 3: unknown value data"},
        {header + "[HKEY_CURRENT_USER\\A]\nx=1\n", "line 3: expected"},
        {header + "[-HKEY_CURRENT_USER]\n", "line 2: the root key cannot be deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HiveKey root;
        std::string error;
        EXPECT_FALSE(ParseHiveText(c.text, kRoot, &root, &error));
        // Only the start of the message is fixed, so the wording that follows it may change
        // without breaking these cases.
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

}  // namespace
