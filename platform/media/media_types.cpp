// Media type helpers and result codes of the capture-graph layer.
#include "platform/media/media_types.h"

#include <cerrno>
#include <cstring>

#include "platform/com/taskmem.h"

GUID FourccSubtype(DWORD fourcc)
{
    // The FOURCC fills the first field over the fixed base shared by the video, audio and PCM
    // identifiers. MEDIASUBTYPE_PCM equals FourccSubtype(1).
    return GUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

void FreeMediaType(AM_MEDIA_TYPE& type)
{
    if (type.pbFormat)
        CoTaskMemFree(type.pbFormat);
    // Clears both pointers and the size, so the type can be reused and a second call does nothing.
    type.pbFormat = nullptr;
    type.cbFormat = 0;
    if (type.pUnk)
        type.pUnk->Release();
    type.pUnk = nullptr;
}

void DeleteMediaType(AM_MEDIA_TYPE* type)
{
    if (type == nullptr)
        return;
    FreeMediaType(*type);
    CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source)
{
    if (target == nullptr || source == nullptr)
        return E_POINTER;
    *target = *source;
    // After the field copy, the target's format pointer is cleared so it never shares the source's
    // block.
    target->pbFormat = nullptr;
    target->cbFormat = 0;
    if (source->cbFormat > 0 && source->pbFormat) {
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (target->pbFormat == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
        target->cbFormat = source->cbFormat;
    }
    if (target->pUnk)
        target->pUnk->AddRef();
    return S_OK;
}

const VIDEOINFOHEADER* VideoInfo(const AM_MEDIA_TYPE& type)
{
    // Needs the VideoInfo format type and a block at least as large as the header before the cast.
    if (type.formattype != FORMAT_VideoInfo || type.pbFormat == nullptr ||
        type.cbFormat < sizeof(VIDEOINFOHEADER))
        return nullptr;
    return reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
}

HRESULT HResultFromErrno(int error)
{
    // An errno of 0 maps to S_OK, and any value not listed maps to E_FAIL.
    switch (error) {
    case 0:
        return S_OK;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return HRESULT_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return E_ACCESSDENIED;
    case ENOENT:
    case ENOTDIR:
        return HRESULT_PATH_NOT_FOUND;
    case ENOMEM:
        return E_OUTOFMEMORY;
    case EISDIR:
    case EINVAL:
    case ENAMETOOLONG:
        return E_INVALIDARG;
    default:
        return E_FAIL;
    }
}
