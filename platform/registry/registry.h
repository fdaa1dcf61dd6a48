// The registry store: three hives (classes root, local machine, current user), each a text file
// in the registry export format, reached through Win32-shaped calls.
//
// Hive files live in $ZORAZ_REGISTRY_DIR when it is set (tests, portable installs), else in
// $XDG_CONFIG_HOME/zoraz (default ~/.config/zoraz): classes.reg, machine.reg, user.reg.
// Key and value names are case-insensitive and case-preserving. Every change is written
// atomically and durably under an advisory lock, and a process re-reads a hive whenever
// another process has changed it, so concurrent writers never lose each other's changes.
#pragma once

#include "platform/com/types.h"

struct RegKeyHandle;
using HKEY = RegKeyHandle*;
using REGSAM = uint32_t;

// The predefined root keys.
extern HKEY const HKEY_CLASSES_ROOT;
extern HKEY const HKEY_LOCAL_MACHINE;
extern HKEY const HKEY_CURRENT_USER;

// Result codes of the registry calls (Win32 error numbers).
enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_OUTOFMEMORY = 14,
    ERROR_GEN_FAILURE = 31,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_NO_MORE_ITEMS = 259,
    ERROR_BADKEY = 1010,
    ERROR_CANTWRITE = 1013,
    ERROR_KEY_DELETED = 1018,
};

// Value types.
enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

// Dispositions reported by RegCreateKeyEx.
enum : DWORD {
    REG_CREATED_NEW_KEY = 1,
    REG_OPENED_EXISTING_KEY = 2,
};

// Access rights: accepted for the shape of the calls; the store does not enforce them.
enum : REGSAM {
    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_CREATE_SUB_KEY = 0x0004,
    KEY_ENUMERATE_SUB_KEYS = 0x0008,
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_ALL_ACCESS = 0xF003F,
};

// Calls on a handle whose key has been deleted (by this process or another) give
// ERROR_KEY_DELETED; an unknown, closed or null handle gives ERROR_INVALID_HANDLE. A change
// that cannot be saved (disk full, unwritable folder, a corrupt hive that could not be set
// aside) gives ERROR_CANTWRITE, and the change is not kept.

// Opens `subKey` (backslash-separated path, may be empty or null for `parent` itself) below
// `parent`, creating every missing key. `disposition` (may be null) tells whether the key was
// created or existed already. Each call gives a new handle, to be closed with RegCloseKey.
// Key names are 1 to 255 characters without control characters; a leading backslash or an
// empty name inside the path gives ERROR_INVALID_PARAMETER (a trailing backslash is allowed).
LONG RegCreateKeyEx(HKEY parent, const char* subKey, REGSAM sam, HKEY* result, DWORD* disposition);

// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyEx(HKEY parent, const char* subKey, REGSAM sam, HKEY* result);

// Closing a predefined root does nothing and succeeds.
LONG RegCloseKey(HKEY key);

// Reads a value; a null or empty name is the key's default value. With `data` null only the
// type and size are reported. A buffer too small gives ERROR_MORE_DATA and the needed size.
// REG_SZ data is returned with its terminating zero, which the size includes.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size);

// Writes a value of type REG_SZ (zero-terminated text; `size` may include the terminator;
// the text ends at its first zero), REG_DWORD (exactly 4 bytes, else ERROR_INVALID_PARAMETER)
// or REG_BINARY; any other type is kept as its bytes. Names with control characters give
// ERROR_INVALID_PARAMETER. Rewriting a value keeps its place in the enumeration order.
LONG RegSetValueEx(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size);

LONG RegDeleteValue(HKEY key, const char* name);

// Enumerates values in the order they were first written. `nameSize` is in characters (with
// the terminator on input, without it on output). ERROR_NO_MORE_ITEMS past the end. A name
// buffer too small gives ERROR_MORE_DATA with `*nameSize` set to the size needed (with the
// terminator); a data buffer too small gives ERROR_MORE_DATA with `*dataSize` set as
// RegQueryValueEx does.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize);

// Enumerates subkey names in creation order; `nameSize` as for RegEnumValue.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize);

// Counts of subkeys and values (either pointer may be null).
LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* values);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some). A null or empty
// subKey gives ERROR_INVALID_PARAMETER.
LONG RegDeleteKey(HKEY parent, const char* subKey);

// Deletes a key with everything below it. With a null or empty subKey: every subkey and value
// of `parent`, which stays.
LONG RegDeleteTree(HKEY parent, const char* subKey);
