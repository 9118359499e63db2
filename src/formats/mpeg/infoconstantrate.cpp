#include "formats/mpeg/infoconstantrate.h"

#include "formats/mpeg/audiobounds.h"
#include "formats/mpeg/mpegheader.h"

#include "platform/files/fileio.h"

namespace tunora {

namespace {

// One frame of the stream's format and bit rate ends exactly at `end`, with or without its
// padding slot.
bool lastFrameMatches(const ReadFile &file, const MpegHeader &first, qint64 unpadded, qint64 slot, qint64 end)
{
    for (const qint64 length : {unpadded, unpadded + slot}) {
        unsigned char bytes[4];
        if (end - length < 0 || !readExactly(file, end - length, bytes, sizeof bytes))
            continue;
        const std::optional<MpegHeader> h = parseMpegHeader(bytes);
        if (h && h->format == first.format && h->bitrateIndex == first.bitrateIndex && h->length == length)
            return true;
    }
    return false;
}

} // namespace

bool infoVouchesConstantRate(const ReadFile &file, const AudioBounds &audio, const MpegHeader &first,
                             qint64 firstOffset)
{
    const InfoFrame &info = audio.info;
    if (info.tag != InfoTag::Info || !info.frameCount || !info.byteCount || *info.frameCount <= 0)
        return false;
    if (firstOffset != audio.begin || *info.byteCount != audio.end - (audio.begin - info.length))
        return false;
    const std::optional<MpegHeader> plain = withBitrateIndex(first, first.bitrateIndex);
    if (!plain)
        return false;
    // Padding adds one slot to some frames: a word in Layer I, a byte otherwise.
    const qint64 slot = first.format.layer == 1 ? 4 : 1;
    const qint64 frames = *info.frameCount;
    const qint64 stream = audio.end - audio.begin;
    if (stream < frames * plain->length || stream > frames * (plain->length + slot))
        return false;
    return lastFrameMatches(file, first, plain->length, slot, audio.end);
}

} // namespace tunora
