// Reading and writing the hive text format.
#include "platform/registry/hive_text.h"

#include <cstdio>
#include <vector>

#include "platform/registry/registry.h"

namespace zoraz::registry {

namespace {

// The lead byte decides how many continuation bytes follow, and each of them must have the
// 10xxxxxx form; bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot start a character and fail at once.
bool ValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // Fewer than `extra` bytes remain after the lead byte. For example, "\xC3" alone has size
        // 1 and i 0, and 1 - 0 <= 1, so it fails.
        if (s.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

bool HasControlChars(std::string_view s)
{
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        // A tab may stand inside quotes, but a newline or a CR would break the one-line layout,
        // and a CR at the end would be lost to Trim on reading.
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return true;
    }
    return false;
}

// Text that can stand between quotes on one line; anything else is written as hex(1).
bool TextStorable(std::string_view s)
{
    return !HasControlChars(s) && ValidUtf8(s);
}

std::string Quote(std::string_view s)
{
    // Only the backslash and the quote are escaped, the two that Quoted undoes. For example, a"b
    // becomes "a\"b".
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Appends `prefix` and the bytes as comma-separated hex, wrapping long lines with `\`.
void AppendHexList(std::string& out, const std::string& prefix, const std::vector<BYTE>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    out += prefix;
    // `column` counts the characters on the current output line, the prefix included, so the first
    // line wraps at about the same width as the later ones.
    size_t column = prefix.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
        column += 2;
        // No comma follows the last byte and no wrap can come after it, so the list never ends in
        // a comma or a backslash. An empty list writes just the prefix, and the parser reads that
        // back as no bytes.
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            if (column >= 76) {
                out += "\\\n  ";
                // The two-space indent of a continuation line is dropped again by Trim when the
                // file is read.
                column = 2;
            }
        }
    }
    out += '\n';
}

void AppendValue(std::string& out, const HiveValue& v)
{
    // The value with an empty name is written as @, which Value maps back to an empty name.
    std::string name = v.name.empty() ? std::string("@") : Quote(v.name);
    if (v.type == REG_SZ && TextStorable(v.Text())) {
        out += name + "=" + Quote(v.Text()) + "\n";
    } else if (v.type == REG_SZ) {
        // The added zero ends the text, and HexValue keeps the bytes up to the first zero when it
        // reads hex(1) back.
        std::vector<BYTE> withZero = v.data;
        withZero.push_back(0);
        AppendHexList(out, name + "=hex(1):", withZero);
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        // The four bytes are read as little-endian. For example, bytes 1f,00,00,00 give 0x1f,
        // written as dword:0000001f. Any other size falls through to the hex(N) form.
        DWORD d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                  (static_cast<DWORD>(v.data[3]) << 24);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%08x", d);
        out += name + "=dword:" + buffer + "\n";
    } else if (v.type == REG_BINARY) {
        AppendHexList(out, name + "=hex:", v.data);
    } else {
        char buffer[24];
        // The type number goes in hex, so type 7 gives "=hex(7):". Even the widest,
        // "=hex(ffffffff):", fits the buffer with its terminator.
        std::snprintf(buffer, sizeof buffer, "=hex(%x):", v.type);
        AppendHexList(out, name + buffer, v.data);
    }
}

void AppendKey(std::string& out, const HiveKey& key, const std::string& sectionName, bool isRoot)
{
    // The root gets a section only when it has values, so an empty hive is just the header and a
    // blank line. Every other key always gets one, which keeps keys without values.
    if (!isRoot || !key.Values().empty()) {
        out += "[" + sectionName + "]\n";
        for (const HiveValue& v : key.Values())
            AppendValue(out, v);
        out += "\n";
    }
    for (const auto& sub : key.Subkeys())
        AppendKey(out, *sub, sectionName + "\\" + sub->Name(), false);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // A CR is trimmed only at the end, which is how CRLF line ends disappear.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses 1..maxDigits hex digits making up all of `s`.
bool ParseHexNumber(std::string_view s, size_t maxDigits, DWORD* out)
{
    // Capping the count at 8 digits keeps the shifted value inside a DWORD. For example, "1f"
    // gives 31, and an empty string or a longer one fails.
    if (s.empty() || s.size() > maxDigits)
        return false;
    DWORD v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<DWORD>(d);
    }
    *out = v;
    return true;
}

class Parser {
public:
    Parser(std::string_view text, std::string_view rootName, HiveKey* root)
        : rootName_(rootName), root_(root)
    {
        // A UTF-8 byte order mark before the header is dropped.
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        size_t start = 0;
        // With `<=`, text ending in '\n' yields one last empty line and empty text yields one
        // empty line. The views point into `text`, which ParseHiveText keeps alive for as long as
        // the temporary Parser lives.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            lines_.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    bool Run(std::string* error)
    {
        *root_ = HiveKey();
        size_t i = 0;
        while (i < lines_.size() && Trim(lines_[i]).empty())
            ++i;
        if (i == lines_.size())
            return true;  // an empty file is an empty hive
        // Blank lines before the header are skipped, and the header is compared after trimming.
        if (Trim(lines_[i]) != kHiveHeader)
            return Fail(i, "the first line is not \"" + std::string(kHiveHeader) + "\"", error);
        for (++i; i < lines_.size(); ++i) {
            std::string_view line = Trim(lines_[i]);
            if (line.empty() || line.front() == ';')
                continue;
            std::string why;
            // Value may move `i` past continuation lines, so the loop goes on after them and an
            // error names the line where it was found.
            bool ok = line.front() == '[' ? Section(line, &why) : Value(line, &i, &why);
            if (!ok)
                return Fail(i, why, error);
        }
        return true;
    }

private:
    static bool Fail(size_t index, const std::string& why, std::string* error)
    {
        if (error)
            *error = "line " + std::to_string(index + 1) + ": " + why;
        return false;
    }

    bool SplitKeyPath(std::string_view inner, KeyPath* path, std::string* why) const
    {
        std::vector<std::string_view> parts;
        size_t start = 0;
        for (;;) {
            size_t slash = inner.find('\\', start);
            // For example, "HKEY_CURRENT_USER\Software\A" splits into the root name, "Software"
            // and "A", which gives the path {Software, A}. The root name alone gives an empty
            // path, meaning the root itself.
            parts.push_back(
                inner.substr(start, slash == std::string_view::npos ? slash : slash - start));
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        if (!NamesEqual(parts[0], rootName_)) {
            *why = "the section is not under " + std::string(rootName_);
            return false;
        }
        path->clear();
        for (size_t k = 1; k < parts.size(); ++k) {
            // A trailing or doubled backslash leaves an empty part and is refused.
            if (parts[k].empty()) {
                *why = "the section has an empty key name";
                return false;
            }
            path->emplace_back(parts[k]);
        }
        return true;
    }

    bool Section(std::string_view line, std::string* why)
    {
        // The caller has checked that the line starts with '['. A lone "[" ends with '[' rather
        // than ']', so it fails here before the substr.
        if (line.back() != ']') {
            *why = "the section header does not end with ']'";
            return false;
        }
        std::string_view inner = line.substr(1, line.size() - 2);
        bool deletion = !inner.empty() && inner.front() == '-';
        if (deletion)
            inner.remove_prefix(1);
        KeyPath path;
        if (!SplitKeyPath(inner, &path, why))
            return false;
        current_ = nullptr;
        // A deletion removes the key only when it exists, and a missing one is no error. Until the
        // next section, values are skipped rather than set.
        if (deletion) {
            if (path.empty()) {
                *why = "the root key cannot be deleted";
                return false;
            }
            std::string last = path.back();
            path.pop_back();
            if (HiveKey* parent = FindKey(*root_, path))
                parent->DeleteSubkey(last);
            inDeletedSection_ = true;
            return true;
        }
        HiveKey* key = root_;
        // Each part goes through AddSubkey, so a section may name a key whose parents had no
        // section of their own.
        for (const std::string& part : path)
            key = &key->AddSubkey(part);
        current_ = key;
        inDeletedSection_ = false;
        return true;
    }

    // Reads a quoted string starting at s[0] == '"'; `*rest` gets what follows it.
    static bool Quoted(std::string_view s, std::string* out, std::string_view* rest)
    {
        out->clear();
        for (size_t k = 1; k < s.size(); ++k) {
            char c = s[k];
            if (c == '"') {
                *rest = s.substr(k + 1);
                return true;
            }
            if (c == '\\' && k + 1 < s.size() && (s[k + 1] == '\\' || s[k + 1] == '"'))
                c = s[++k];
            *out += c;
        }
        return false;
    }

    bool Value(std::string_view line, size_t* index, std::string* why)
    {
        std::string name;
        std::string_view rest;
        if (line.front() == '@') {
            rest = line.substr(1);
        } else if (line.front() == '"') {
            if (!Quoted(line, &name, &rest)) {
                *why = "the value name has no closing quote";
                return false;
            }
        } else {
            *why = "expected a [section], a \"name\"= or @=";
            return false;
        }
        rest = Trim(rest);
        // The '=' is checked before the deleted-section skip, so a malformed line is refused even
        // inside a deleted key.
        if (rest.empty() || rest.front() != '=') {
            *why = "expected '=' after the value name";
            return false;
        }
        rest = Trim(rest.substr(1));
        if (inDeletedSection_)
            return true;  // values of a deleted key are ignored
        if (!current_) {
            *why = "a value comes before the first section";
            return false;
        }
        if (rest == "-") {
            // Deleting a value that is not there is no error, because the result of DeleteValue is
            // ignored.
            current_->DeleteValue(name);
            return true;
        }
        if (!rest.empty() && rest.front() == '"') {
            std::string text;
            std::string_view after;
            // Only blanks may follow the closing quote.
            if (!Quoted(rest, &text, &after) || !Trim(after).empty()) {
                *why = "the text value is not one quoted string";
                return false;
            }
            current_->SetValue(name, REG_SZ, std::vector<BYTE>(text.begin(), text.end()));
            return true;
        }
        if (rest.starts_with("dword:")) {
            DWORD d = 0;
            // The number is stored little-endian. For example, "1f" gives the bytes 1f,00,00,00.
            if (!ParseHexNumber(rest.substr(6), 8, &d)) {
                *why = "the dword value is not 1 to 8 hex digits";
                return false;
            }
            current_->SetValue(name, REG_DWORD,
                               {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)});
            return true;
        }
        if (rest.starts_with("hex"))
            return HexValue(name, rest.substr(3), index, why);
        *why = "unknown value data";
        return false;
    }

    // `rest` follows "hex": either ":" or "(type):", then the byte list, maybe continued on
    // the next lines with a trailing backslash.
    bool HexValue(const std::string& name, std::string_view rest, size_t* index, std::string* why)
    {
        DWORD type = REG_BINARY;
        if (!rest.empty() && rest.front() == '(') {
            // For example, in "(7):41,00" `close` is 2, the digits "7" give type 7, and `rest`
            // becomes ":41,00". "()" has no digits and fails.
            size_t close = rest.find(')');
            if (close == std::string_view::npos ||
                !ParseHexNumber(rest.substr(1, close - 1), 8, &type)) {
                *why = "the hex value type is not hex(N)";
                return false;
            }
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            *why = "expected ':' after hex";
            return false;
        }
        std::string list(rest.substr(1));
        // Each trailing backslash pulls in the next line, trimmed. Advancing `*index` keeps Run
        // from reading that line again as a line of its own.
        while (!list.empty() && list.back() == '\\') {
            list.pop_back();
            if (*index + 1 >= lines_.size()) {
                *why = "the hex value continues past the end of the file";
                return false;
            }
            list += Trim(lines_[++*index]);
        }
        std::vector<BYTE> bytes;
        std::string_view items = Trim(list);
        while (!items.empty()) {
            size_t comma = items.find(',');
            // Each item is trimmed and must be 1 or 2 hex digits, so "01, 2" is accepted while
            // "01,,02" fails on the empty item.
            std::string_view item = Trim(items.substr(0, comma));
            DWORD b = 0;
            if (!ParseHexNumber(item, 2, &b)) {
                *why = "a hex byte is not 1 or 2 hex digits";
                return false;
            }
            bytes.push_back(static_cast<BYTE>(b));
            if (comma == std::string_view::npos)
                break;
            items = items.substr(comma + 1);
            if (Trim(items).empty()) {
                *why = "the hex list ends with a comma";
                return false;
            }
        }
        // Cutting at the first zero matches the zero that AppendValue adds after hex(1) text.
        if (type == REG_SZ) {
            // Text stored as hex(1): the bytes up to the first zero.
            size_t len = 0;
            while (len < bytes.size() && bytes[len] != 0)
                ++len;
            bytes.resize(len);
        }
        // `current_` is set here, since Value returned early when it was null.
        current_->SetValue(name, type, std::move(bytes));
        return true;
    }

    // `rootName_` and `lines_` are views into the caller's strings and must not outlive them.
    std::string_view rootName_;
    HiveKey* root_;
    std::vector<std::string_view> lines_;
    HiveKey* current_ = nullptr;
    bool inDeletedSection_ = false;
};

}  // namespace

std::string WriteHiveText(const HiveKey& root, std::string_view rootName)
{
    std::string out(kHiveHeader);
    // The header is followed by one blank line, then the sections.
    out += "\n\n";
    AppendKey(out, root, std::string(rootName), true);
    return out;
}

bool ParseHiveText(std::string_view text, std::string_view rootName, HiveKey* root,
                   std::string* error)
{
    return Parser(text, rootName, root).Run(error);
}

bool NameStorable(std::string_view name)
{
    // Names are always written quoted, so a name must pass the same test that a quoted text value
    // must pass.
    return TextStorable(name);
}

}  // namespace zoraz::registry
