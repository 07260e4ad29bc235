/*
 * Chooses and opens a decoder for a byte source by looking at its first bytes. The probe is read,
 * the source rewound, the type worked out from known marks, then from libopenmpt, then from the
 * caller's suggestion, and the source is handed on to the opener for that type. Raw data skips the
 * probe, and a decoder that opens still has to pass a layout check before the caller gets it.
 */
#include "Host/SoundEngine/Internal/Decoder.h"

#include <cstring>

#include <libopenmpt/libopenmpt.h>

namespace SoundEngine
{
namespace DecoderDetect
{
// Enough for the tracker formats whose mark lies deepest (MOD at 1080).
constexpr size_t kProbeBytes = 2048;

bool IsMPEGFrameSync(const uint8_t* p, size_t n)
{
    // Eleven set bits mark the frame, and the two layer bits must not both be zero, a reserved
    // value in MPEG audio. FF FB passes with layer bits 01, while FF F1, as AAC streams in ADTS
    // form begin, is refused.
    return n >= 2 && p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && ((p[1] >> 1) & 3) != 0;
}

int DetectType(const uint8_t* p, size_t n)
{
    auto at = [&](size_t offset, const char* text)
    {
        const size_t len = std::strlen(text);
        // The length is tested first, so a short probe fails the match instead of being read past
        // its end.
        return n >= offset + len && std::memcmp(p + offset, text, len) == 0;
    };
    if ((at(0, "RIFF") || at(0, "RIFX") || at(0, "RF64")) && at(8, "WAVE"))
        return kSoundTypeWAV;
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC")))
        return kSoundTypeAIFF;
    if (at(0, "OggS"))
        return kSoundTypeOggVorbis;
    if (at(0, "ID3") || IsMPEGFrameSync(p, n))
        return kSoundTypeMPEG;
    if (at(0, "Extended Module: "))
        return kSoundTypeXM;
    if (at(0, "IMPM"))
        return kSoundTypeIT;
    if (at(44, "SCRM"))
        return kSoundTypeS3M;
    // The mark takes bytes 1080 to 1083, hence the 1084 bytes needed.
    if (n >= 1084 && (at(1080, "M.K.") || at(1080, "M!K!") || at(1080, "FLT4") || at(1080, "4CHN") ||
                      at(1080, "6CHN") || at(1080, "8CHN")))
        return kSoundTypeMOD;
    return kSoundTypeUnknown;
}

bool IsTracker(int type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

Result OpenByType(int type, std::unique_ptr<ByteSource> source, const DecoderRequest& request,
                  std::unique_ptr<Decoder>* out)
{
    // The source is moved into one opener, so after this call it is gone whether or not the
    // opening worked.
    if (type == kSoundTypeWAV || type == kSoundTypeAIFF || type == kSoundTypeRaw)
        return OpenSndfileDecoder(std::move(source), request, out);
    if (type == kSoundTypeOggVorbis)
        return OpenVorbisDecoder(std::move(source), out);
    if (type == kSoundTypeMPEG)
        return OpenMPEGDecoder(std::move(source), out);
    if (IsTracker(type))
        return OpenTrackerDecoder(std::move(source), type, request.renderFrequency, out);
    // The audio-queue decoder and the console formats have no decoder here.
    return kErrFormat;
}

// Decoded layouts the mixer takes.
Result CheckLayout(const Decoder& decoder)
{
    const DecoderInfo& info = decoder.Info();
    if (info.channels < 1 || info.channels > 8 || info.frequency < 1 || info.frequency > 384000)
        return kErrFormat;
    return kOK;
}
} // namespace DecoderDetect

Result OpenDecoder(std::unique_ptr<ByteSource> source, const DecoderRequest& request, std::unique_ptr<Decoder>* out)
{
    // Cleared first, so the early failures below cannot leave an older decoder in the caller's
    // hands.
    out->reset();
    if (request.type == kSoundTypeAudioQueue || request.type == kSoundTypeXMA)
        return kErrFormat;
    Result result;
    // Raw data has no header to recognise, so its layout comes from the request.
    if (request.raw)
        result = OpenSndfileDecoder(std::move(source), request, out);
    else
    {
        uint8_t probe[DecoderDetect::kProbeBytes];
        size_t got = 0;
        result = source->Read(probe, sizeof(probe), &got);
        // With no bytes yet, kErrNotReady is passed on so that the caller can try again. If some
        // bytes did arrive, detection goes ahead with them.
        if (result == kErrNotReady && got == 0)
            return kErrNotReady;
        if (got == 0)
            return kErrFormat;
        // The probe moved the read position, and the decoder must see the header from byte 0.
        if (source->Seek(0) != kOK)
            return kErrFileCouldNotSeek;
        int type = DecoderDetect::DetectType(probe, got);
        if (type == kSoundTypeUnknown && got >= 4)
        {
            int error = 0;
            // The other tracker formats, by libopenmpt's own look at the header.
            if (openmpt_probe_file_header_without_filesize(
                    OPENMPT_PROBE_FILE_HEADER_FLAGS_MODULES, probe, got, openmpt_log_func_silent, nullptr,
                    openmpt_error_func_ignore, nullptr, &error, nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS)
                type = kSoundTypeMOD;
        }
        // What the data shows wins over what it was said to be; a suggestion
        // decides only data that shows nothing.
        if (type == kSoundTypeUnknown)
            type = request.type;
        result = DecoderDetect::OpenByType(type, std::move(source), request, out);
    }
    if (result == kOK)
    {
        // A decoder whose layout is refused is released at once, so a failure here leaves *out
        // empty.
        result = DecoderDetect::CheckLayout(**out);
        if (result != kOK)
            out->reset();
    }
    return result;
}
} // namespace SoundEngine
