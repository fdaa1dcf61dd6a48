// IModule and ISpecifyPropertyPages helpers shared by the modules.
#include "framework/module_helpers.h"

#include <cstring>

#include "platform/com/taskmem.h"

namespace zoraz {

HRESULT CopyModuleName(const char* name, char* buffer, int size)
{
    if (buffer == nullptr)
        return E_POINTER;
    if (size < 1)
        return E_INVALIDARG;
    // At most size - 1 bytes are copied so the terminator always fits; for "Timer" with size 4, n
    // is 3 and the buffer gets "Tim".
    size_t n = std::min(std::strlen(name), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, name, n);
    buffer[n] = '\0';
    return S_OK;
}

HRESULT CopyClassId(REFCLSID clsid, CLSID* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = clsid;
    return S_OK;
}

HRESULT ReturnPages(CAUUID* pages, std::initializer_list<const CLSID*> ids)
{
    if (pages == nullptr)
        return E_POINTER;
    // The outputs are cleared first, so the caller sees count 0 and a null array both for an empty
    // list and when allocation fails.
    pages->cElems = 0;
    pages->pElems = nullptr;
    if (ids.size() == 0)
        return S_OK;
    auto* array = static_cast<GUID*>(CoTaskMemAlloc(ids.size() * sizeof(GUID)));
    if (array == nullptr)
        return E_OUTOFMEMORY;
    // i ends equal to ids.size(), and that becomes the element count.
    ULONG i = 0;
    for (const CLSID* id : ids)
        array[i++] = *id;
    pages->cElems = i;
    pages->pElems = array;
    return S_OK;
}

}  // namespace zoraz
