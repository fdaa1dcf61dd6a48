// Caps to media types and back, and format choice.
#include "platform/media/media_type_convert.h"

#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/com/taskmem.h"

namespace zoraz::media {
namespace {

// Packs the first four characters into a FOURCC, with the first character in the lowest byte.
// Callers pass at least four characters: a literal, or a name checked with strlen.
DWORD Fourcc(const char* text)
{
    return static_cast<DWORD>(text[0]) | (static_cast<DWORD>(text[1]) << 8) |
           (static_cast<DWORD>(text[2]) << 16) | (static_cast<DWORD>(text[3]) << 24);
}

template <class Block>
Block* AllocateFormat(AM_MEDIA_TYPE* type, const GUID& formatType)
{
    // The block is zero-filled, and the type's format fields are set only when allocation
    // succeeds. On failure the type carries no format block and the caller returns E_OUTOFMEMORY.
    auto* block = static_cast<Block*>(CoTaskMemAlloc(sizeof(Block)));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, sizeof(Block));
    type->formattype = formatType;
    type->cbFormat = sizeof(Block);
    type->pbFormat = reinterpret_cast<BYTE*>(block);
    return block;
}

HRESULT VideoType(const GstStructure* s, AM_MEDIA_TYPE* type)
{
    // Missing fields keep these defaults. With no framerate, num stays 0 and den 1, so
    // AvgTimePerFrame at the end is 0.
    int width = 0, height = 0, num = 0, den = 1;
    gst_structure_get_int(s, "width", &width);
    gst_structure_get_int(s, "height", &height);
    gst_structure_get_fraction(s, "framerate", &num, &den);

    type->majortype = MEDIATYPE_Video;
    WORD bits = 24;
    DWORD compression = 0;
    DWORD imageSize = 0;
    if (gst_structure_has_name(s, "video/x-raw")) {
        const char* name = gst_structure_get_string(s, "format");
        GstVideoFormat format = name ? gst_video_format_from_string(name) : GST_VIDEO_FORMAT_UNKNOWN;
        GstVideoInfo info;
        gst_video_info_init(&info);
        // The info is sized only for a known format with a positive size. Otherwise imageSize is
        // whatever gst_video_info_init left.
        if (format != GST_VIDEO_FORMAT_UNKNOWN && width > 0 && height > 0)
            gst_video_info_set_format(&info, format, width, height);
        imageSize = static_cast<DWORD>(GST_VIDEO_INFO_SIZE(&info));
        // BGRx and BGRA map to RGB32, BGR to RGB24 and GRAY8 to RGB8. These keep compression 0,
        // which marks RGB in the bitmap header.
        if (format == GST_VIDEO_FORMAT_BGRx || format == GST_VIDEO_FORMAT_BGRA) {
            type->subtype = MEDIASUBTYPE_RGB32;
            bits = 32;
        } else if (format == GST_VIDEO_FORMAT_BGR) {
            type->subtype = MEDIASUBTYPE_RGB24;
            bits = 24;
        } else if (format == GST_VIDEO_FORMAT_GRAY8) {
            type->subtype = MEDIASUBTYPE_RGB8;
            bits = 8;
        } else if (format != GST_VIDEO_FORMAT_UNKNOWN) {
            const GstVideoFormatInfo* finfo = gst_video_format_get_info(format);
            // Other known formats get GStreamer's FOURCC. When it has none, the first four
            // characters of the format name serve instead.
            compression = gst_video_format_to_fourcc(format);
            if (compression == 0 && name && std::strlen(name) >= 4)
                compression = Fourcc(name);
            type->subtype = FourccSubtype(compression);
            // Packed formats use the pixel stride: a stride of 2 bytes gives 16 bits. Planar
            // formats average over the frame: I420 at 640×480 has 460800 bytes, and 460800 × 8 /
            // 307200 = 12 bits.
            if (GST_VIDEO_FORMAT_INFO_IS_RGB(finfo) || GST_VIDEO_FORMAT_INFO_IS_GRAY(finfo) ||
                GST_VIDEO_FORMAT_INFO_N_PLANES(finfo) == 1)
                bits = static_cast<WORD>(GST_VIDEO_FORMAT_INFO_PSTRIDE(finfo, 0) * 8);
            else if (width > 0 && height > 0)
                bits = static_cast<WORD>(imageSize * 8 / (static_cast<DWORD>(width) * height));
        }
        type->bFixedSizeSamples = TRUE;
        type->lSampleSize = imageSize;
    } else if (gst_structure_has_name(s, "image/jpeg")) {
        compression = Fourcc("MJPG");
        type->subtype = FourccSubtype(compression);
        type->bTemporalCompression = FALSE;
    } else {
        // Any other video or image name gets a null subtype and is marked as temporally
        // compressed.
        type->subtype = GUID_NULL;
        type->bTemporalCompression = TRUE;
    }

    auto* info = AllocateFormat<VIDEOINFOHEADER>(type, FORMAT_VideoInfo);
    if (info == nullptr)
        return E_OUTOFMEMORY;
    info->rcSource = RECT{0, 0, width, height};
    info->rcTarget = info->rcSource;
    // Converts to 100-ns units by integer division. 30/1 gives 10,000,000 / 30 = 333333, and
    // 30000/1001 gives 10,010,000,000 / 30000 = 333666.
    info->AvgTimePerFrame = num > 0 ? kUnitsPerSecond * den / num : 0;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = bits;
    info->bmiHeader.biCompression = compression;
    info->bmiHeader.biSizeImage = imageSize;
    return S_OK;
}

HRESULT AudioType(const GstStructure* s, AM_MEDIA_TYPE* type)
{
    int rate = 0, channels = 0;
    gst_structure_get_int(s, "rate", &rate);
    gst_structure_get_int(s, "channels", &channels);
    type->majortype = MEDIATYPE_Audio;
    // Bits default to 16 when the format is missing or unknown.
    WORD bits = 16;
    if (gst_structure_has_name(s, "audio/x-raw")) {
        type->subtype = MEDIASUBTYPE_PCM;
        if (const char* name = gst_structure_get_string(s, "format")) {
            GstAudioFormat format = gst_audio_format_from_string(name);
            if (format != GST_AUDIO_FORMAT_UNKNOWN)
                bits = static_cast<WORD>(GST_AUDIO_FORMAT_INFO_WIDTH(gst_audio_format_get_info(format)));
        }
    } else {
        // Non-raw audio still gets a PCM wave block, but with a null subtype.
        type->subtype = GUID_NULL;
    }
    auto* wave = AllocateFormat<WAVEFORMATEX>(type, FORMAT_WaveFormatEx);
    if (wave == nullptr)
        return E_OUTOFMEMORY;
    wave->wFormatTag = WAVE_FORMAT_PCM;
    wave->nChannels = static_cast<WORD>(channels);
    wave->nSamplesPerSec = static_cast<DWORD>(rate);
    wave->wBitsPerSample = bits;
    // For 2 channels at 16 bits, nBlockAlign is 4. At 44100 Hz that gives nAvgBytesPerSec 176400.
    wave->nBlockAlign = static_cast<WORD>(channels * bits / 8);
    wave->nAvgBytesPerSec = static_cast<DWORD>(rate) * wave->nBlockAlign;
    return S_OK;
}

}  // namespace

HRESULT CapsToMediaType(const GstCaps* caps, AM_MEDIA_TYPE* type)
{
    if (type == nullptr)
        return E_POINTER;
    *type = AM_MEDIA_TYPE{};
    if (caps == nullptr || gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return E_FAIL;
    // gst_caps_fixate takes over the copy and returns fixed caps. Only the first structure is
    // used.
    GstCaps* fixed = gst_caps_fixate(gst_caps_copy(caps));
    const GstStructure* s = gst_caps_get_structure(fixed, 0);
    const char* name = gst_structure_get_name(s);
    HRESULT hr = S_OK;
    if (g_str_has_prefix(name, "video/") || g_str_has_prefix(name, "image/"))
        hr = VideoType(s, type);
    else if (g_str_has_prefix(name, "audio/"))
        hr = AudioType(s, type);
    else
        type->majortype = MEDIATYPE_Stream;
    gst_caps_unref(fixed);
    return hr;
}

GstCaps* ChooseFormat(const GstCaps* caps, int width, int height, int fps)
{
    if (caps == nullptr || gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return nullptr;
    GstStructure* best = nullptr;
    long bestScore = 0;
    // Each structure is copied, pulled toward the targets and then scored. The strict `<` keeps
    // the earlier structure on a tie, so the first audio structure always wins, since audio scores
    // 0.
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        GstStructure* s = gst_structure_copy(gst_caps_get_structure(caps, i));
        long score = 0;
        auto nearest = [s](const char* field, int value) {
            if (gst_structure_has_field(s, field))
                gst_structure_fixate_field_nearest_int(s, field, value);
        };
        if (g_str_has_prefix(gst_structure_get_name(s), "audio/")) {
            nearest("rate", 44100);
            nearest("channels", 1);
        } else {
            nearest("width", width);
            nearest("height", height);
            if (gst_structure_has_field(s, "framerate"))
                gst_structure_fixate_field_nearest_fraction(s, "framerate", fps, 1);
            int w = 0, h = 0;
            gst_structure_get_int(s, "width", &w);
            gst_structure_get_int(s, "height", &h);
            // The score is the distance in width plus height. For a 640×480 target, raw 320×240
            // scores 560, and JPEG at 640×480 scores 1,000,000, so the raw format wins.
            score = std::labs(w - width) + std::labs(h - height);
            if (!gst_structure_has_name(s, "video/x-raw"))
                score += 1'000'000;  // decoding costs: raw first
        }
        gst_structure_fixate(s);
        if (best == nullptr || score < bestScore) {
            if (best)
                gst_structure_free(best);
            best = s;
            bestScore = score;
        } else {
            gst_structure_free(s);
        }
    }
    GstCaps* result = gst_caps_new_empty();
    // The result caps take ownership of the chosen structure. Each losing copy was freed in the
    // loop.
    gst_caps_append_structure(result, best);
    return result;
}

void FrameRateOf(REFERENCE_TIME average, int* numerator, int* denominator)
{
    if (average <= 0) {
        *numerator = 0;
        *denominator = 1;
        return;
    }
    // Rounds to the nearest whole rate and accepts it only if truncating 10,000,000 by it gives
    // back the average exactly. 333333 gives 30, and 10,000,000 / 30 = 333333, so the result is
    // 30/1. 333666 also rounds to 30, but it fails the check and goes to the fraction
    // approximation.
    REFERENCE_TIME whole = (kUnitsPerSecond + average / 2) / average;
    if (whole > 0 && kUnitsPerSecond / whole == average) {
        *numerator = static_cast<int>(whole);
        *denominator = 1;
        return;
    }
    gint n = 0, d = 1;
    gst_util_double_to_fraction(static_cast<double>(kUnitsPerSecond) / static_cast<double>(average), &n, &d);
    *numerator = n;
    *denominator = d;
}

const char* PreviewFormatOf(const GUID& subtype)
{
    // Reverses the subtype mapping of VideoType. RGB32 always comes back as BGRx, never as BGRA.
    if (subtype == MEDIASUBTYPE_RGB32)
        return "BGRx";
    if (subtype == MEDIASUBTYPE_RGB24)
        return "BGR";
    if (subtype == MEDIASUBTYPE_RGB8)
        return "GRAY8";
    return nullptr;
}

}  // namespace zoraz::media
