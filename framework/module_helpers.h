// Small helpers that every module object needs for its IModule and ISpecifyPropertyPages slots.
#pragma once

#include <initializer_list>

#include "platform/com/propertypage.h"

namespace zoraz {

// IModule::GetName: copies `name` into `buffer`, truncated to `size` bytes with the terminator.
// E_POINTER for a null buffer, E_INVALIDARG for a size below 1.
HRESULT CopyModuleName(const char* name, char* buffer, int size);

// IModule::GetClassID.
HRESULT CopyClassId(REFCLSID clsid, CLSID* out);

// ISpecifyPropertyPages::GetPages: a CoTaskMem array of the given page class ids; an empty
// list gives count 0 and a null array.
HRESULT ReturnPages(CAUUID* pages, std::initializer_list<const CLSID*> ids);

}  // namespace zoraz
