// The hive file format: the registry export text ("Windows Registry Editor Version 5.00"),
// UTF-8, one [section] per key and one line per value.
//
//   [HKEY_CURRENT_USER\Software\Korvane\Timer]
//   @="default text"
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000001f
//   "Blob"=hex:01,02,ff     (a long list ends its line with ",\" and goes on indented)
//   "Other"=hex(7):41,00,00
//
// Every key gets a section, so keys without values persist; sections come in depth-first
// order with subkeys in creation order, so reading a file back rebuilds the same orders.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/hive.h"

namespace zoraz::registry {

inline constexpr std::string_view kHiveHeader = "Windows Registry Editor Version 5.00";

// The whole file for the tree below `root`; `rootName` is the hive's root key name
// ("HKEY_CURRENT_USER").
std::string WriteHiveText(const HiveKey& root, std::string_view rootName);

// Rebuilds `*root` (emptied first) from a file's text. A text that is empty or blank gives an
// empty hive. On malformed text returns false with `*error` set to "line N: what is wrong".
// Also accepts what hand-edited files may hold: CRLF line ends, a UTF-8 byte order mark,
// comment lines starting with ';', `"Name"=-` and `[-Key]` deletions.
bool ParseHiveText(std::string_view text, std::string_view rootName, HiveKey* root,
                   std::string* error);

// True when a key or value name can be written on one line of the file: valid UTF-8 without
// control characters.
bool NameStorable(std::string_view name);

}  // namespace zoraz::registry
