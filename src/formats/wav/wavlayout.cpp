/*
 * Walks a RIFF/WAVE file's chunk list by positioned reads, keeps a copy of its "fmt " chunk and
 * finds where its "data" chunk's samples lie, then maps marks onto whole sample frames and builds
 * a new header for a sample run of another size. parseWav comes first: wavStretch and wavHeader
 * work only from the WavLayout it fills, and wavHeader reuses the fmt chunk bytes exactly as they
 * were read.
 */
#include "formats/wav/wavlayout.h"

#include "formats/byteorder.h"

#include "platform/files/fileio.h"

#include <cmath>
#include <cstring>

namespace tunora {

namespace {

using Byte = unsigned char;

constexpr qint64 kRiffHeaderSize = 12;
constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kMinFmtBody = 16;
constexpr qint64 kMaxFmtBody = 1024; // WAVEFORMATEXTENSIBLE is 40; anything far larger is damage
// Caps the walk, so a file of endless tiny chunks ends in nothing instead of an unbounded run of
// reads.
constexpr int kMaxChunks = 4096;

bool isPlainSampleFormat(quint16 tag)
{
    return tag == 1 || tag == 3 || tag == 6 || tag == 7; // PCM, IEEE float, A-law, mu-law
}

// The caller has already checked that the body holds 16 to 1024 bytes, so the fields up to offset
// 14 lie inside it; the sub-format at offset 24 is read only when the body reaches 26 bytes.
bool parseFmt(const QByteArray &chunk, WavLayout &layout)
{
    const auto *body = reinterpret_cast<const Byte *>(chunk.constData()) + kChunkHeaderSize;
    const qint64 bodySize = littleEndian32(reinterpret_cast<const Byte *>(chunk.constData()) + 4);
    quint16 tag = littleEndian16(body);
    layout.sampleRate = littleEndian32(body + 4);
    layout.blockAlign = littleEndian16(body + 12);
    constexpr quint16 kExtensible = 0xFFFE;
    if (tag == kExtensible && bodySize >= 26)
        tag = littleEndian16(body + 24); // the sub-format GUID starts with the plain format tag
    layout.plainSamples = isPlainSampleFormat(tag);
    // A zero rate or block align is refused, because wavStretch divides by the block align and
    // multiplies by the rate.
    return layout.sampleRate > 0 && layout.blockAlign > 0;
}

} // namespace

std::optional<WavLayout> parseWav(const ReadFile &file)
{
    Byte riff[kRiffHeaderSize];
    if (!readExactly(file, 0, riff, sizeof riff)
        || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;

    WavLayout layout;
    bool haveFmt = false;
    qint64 at = kRiffHeaderSize;
    for (int chunks = 0; chunks < kMaxChunks; ++chunks) {
        Byte header[kChunkHeaderSize];
        if (!readExactly(file, at, header, sizeof header))
            return std::nullopt;
        const qint64 size = littleEndian32(header + 4);
        const qint64 body = at + kChunkHeaderSize;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < kMinFmtBody || size > kMaxFmtBody)
                return std::nullopt;
            // An odd body carries a pad byte so the next chunk starts on an even offset: a body of
            // 18 gives 8 + 18 + 0 = 26 bytes and a body of 19 gives 28. The pad byte is left zero
            // and only header and body are read.
            const qint64 whole = kChunkHeaderSize + size + (size & 1);
            layout.fmtChunk = QByteArray(whole, '\0');
            if (!readExactly(file, at, layout.fmtChunk.data(), kChunkHeaderSize + size)
                || !parseFmt(layout.fmtChunk, layout))
                return std::nullopt;
            haveFmt = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // A "data" chunk met before any "fmt " chunk gives nothing, since its samples cannot
            // be read without a format.
            if (!haveFmt || body > file.size())
                return std::nullopt;
            layout.dataOffset = body;
            // A chunk that claims 1,000,000 bytes with only 400,000 bytes after its header gets a
            // dataSize of 400,000.
            layout.dataSize = qMin(size, file.size() - body);
            return layout;
        }
        // Reaching or passing the file's end without meeting a "data" chunk gives nothing.
        at = body + size + (size & 1);
        if (at >= file.size())
            return std::nullopt;
    }
    return std::nullopt;
}

SegmentRange wavStretch(const WavLayout &layout, MarkedSpan span)
{
    if (span.empty() || layout.blockAlign == 0)
        return {};
    // A partial frame at the end of the data is dropped.
    const qint64 frames = layout.dataSize / layout.blockAlign;
    // Clamped as doubles first, so a mark far past the end cannot overflow.
    const auto frameAt = [&](double seconds) {
        // At 44100 Hz, 1.5 s gives frame 66150; with a block align of 4 that frame starts 264,600
        // bytes past dataOffset.
        const double frame = std::floor(seconds * double(layout.sampleRate));
        return frame >= double(frames) ? frames : qint64(qMax(frame, 0.0));
    };
    const qint64 first = frameAt(span.start);
    const qint64 last = frameAt(span.end);
    if (last <= first)
        return {};
    return {layout.dataOffset + first * layout.blockAlign, (last - first) * layout.blockAlign};
}

QByteArray wavHeader(const WavLayout &layout, qint64 dataSize)
{
    // Counts "WAVE", the fmt chunk, the data header, the samples and their pad byte: a 24-byte fmt
    // chunk and 1001 data bytes give 4 + 24 + 8 + 1001 + 1 = 1038.
    const qint64 riffSize = 4 + layout.fmtChunk.size() + kChunkHeaderSize + dataSize + (dataSize & 1);
    if (dataSize < 0 || riffSize > qint64(0xFFFFFFFFu))
        return {};
    // The result ends at the data chunk's size field; the samples and the pad byte counted in the
    // RIFF size are not part of it.
    QByteArray header("RIFF");
    appendLittleEndian(header, quint32(riffSize), 4);
    header.append("WAVE");
    header.append(layout.fmtChunk);
    header.append("data");
    appendLittleEndian(header, quint32(dataSize), 4);
    return header;
}

} // namespace tunora
