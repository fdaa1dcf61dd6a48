// The component task allocator: memory handed across a component boundary is allocated with
// CoTaskMemAlloc by the giver and freed with CoTaskMemFree by the receiver.
#pragma once

#include <cstddef>
#include <string_view>

void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* p);

// A task-allocated, zero-terminated copy of `text`, or null when out of memory.
char* CoTaskStrDup(std::string_view text);
char16_t* CoTaskStrDup16(std::u16string_view text);
