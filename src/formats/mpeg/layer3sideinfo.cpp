/*
 * Reads and rewrites Layer III side info in place by bit offset, without decoding any audio. Each
 * granule-and-channel block sits at firstBlockBit plus its index times blockBits, with
 * part2_3_length at its start and global_gain 21 bits in. Every function here that changes side
 * info ends with putCrc, which recomputes the CRC only when the frame carries one.
 */
#include "formats/mpeg/layer3sideinfo.h"

#include <cstring>

namespace tunora {

int mainDataBegin(const unsigned char *frame, const MpegHeader &header)
{
    const unsigned char *side = frame + header.sideInfoOffset();
    // In MPEG-1 (version 10) main_data_begin is 9 bits, the first byte and the top bit of the
    // second: bytes 0x80, 0x80 give 256 + 1 = 257. Otherwise it is the first byte.
    return header.format.version == 10 ? (int(side[0]) << 1) | (side[1] >> 7) : int(side[0]);
}

namespace {

// Side info: main_data_begin, private bits (and in MPEG-1 scfsi), then per granule and
// channel a block of fixed size: part2_3_length (the granule's bits of audio data, 12 bits),
// big_values (9), global_gain (8), ...
int firstBlockBit(const MpegHeader &header)
{
    const int channels = header.format.channels;
    // MPEG-1 has 9 bits of main_data_begin, 5 private bits in mono or 3 in stereo, and 4 scfsi
    // bits per channel, so stereo blocks start at bit 20. Other versions have 8 bits plus one
    // private bit per channel, so stereo starts at 10.
    return header.format.version == 10 ? 9 + (channels == 1 ? 5 : 3) + 4 * channels : 8 + channels;
}

int blockBits(const MpegHeader &header)
{
    return header.format.version == 10 ? 59 : 63;
}

int readBits(const unsigned char *p, int at, int count)
{
    int v = 0;
    // Bits are read most significant first; bit 0 is the top bit of p[0].
    for (int bit = at; bit < at + count; ++bit)
        v = (v << 1) | ((p[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
}

void writeBits(unsigned char *p, int at, int count, int v)
{
    for (int i = 0; i < count; ++i) {
        const int bit = at + i;
        const unsigned char mask = (unsigned char)(1 << (7 - bit % 8));
        // Writes the low count bits of v, highest first, and leaves the bits next to them
        // untouched.
        if ((v >> (count - 1 - i)) & 1)
            p[bit / 8] |= mask;
        else
            p[bit / 8] &= (unsigned char)~mask;
    }
}

void putCrc(unsigned char *frame, const MpegHeader &header)
{
    if (!header.hasCrc)
        return;
    const quint16 crc = frameCrc(frame, header);
    frame[4] = (unsigned char)(crc >> 8);
    frame[5] = (unsigned char)(crc & 0xFF);
}

} // namespace

int granulesPerFrame(const MpegFormat &format)
{
    return format.version == 10 ? 2 : 1;
}

GranuleSizes granuleSizes(const unsigned char *frame, const MpegHeader &header, int granule, int channel)
{
    const unsigned char *side = frame + header.sideInfoOffset();
    const int at = firstBlockBit(header) + (granule * header.format.channels + channel) * blockBits(header);
    // global_gain follows the 12 bits of part2_3_length and the 9 of big_values.
    return {readBits(side, at, 12), readBits(side, at + 21, 8)};
}

void lowerGain(unsigned char *frame, const MpegHeader &header, int granule, int steps)
{
    unsigned char *side = frame + header.sideInfoOffset();
    for (int channel = 0; channel < header.format.channels; ++channel) {
        const int at = firstBlockBit(header) + (granule * header.format.channels + channel) * blockBits(header) + 21;
        const int gain = readBits(side, at, 8);
        // A gain of 3 lowered by 5 stops at 0.
        writeBits(side, at, 8, steps >= kSilent ? 0 : qMax(0, gain - steps));
    }
    putCrc(frame, header);
}

void shiftGain(unsigned char *frame, const MpegHeader &header, int granule, int steps)
{
    unsigned char *side = frame + header.sideInfoOffset();
    for (int channel = 0; channel < header.format.channels; ++channel) {
        const int at = firstBlockBit(header) + (granule * header.format.channels + channel) * blockBits(header) + 21;
        const int gain = readBits(side, at, 8);
        if (gain != 0)
            writeBits(side, at, 8, qBound(0, gain + steps, 255));
    }
    putCrc(frame, header);
}

int unusedTail(const unsigned char *frame, const MpegHeader &header)
{
    const unsigned char *side = frame + header.sideInfoOffset();
    const int blocks = granulesPerFrame(header.format) * header.format.channels;
    qint64 bits = 0;
    for (int block = 0; block < blocks; ++block)
        bits += readBits(side, firstBlockBit(header) + block * blockBits(header), 12);
    const qint64 payload = header.length - header.payloadOffset();
    // Payload plus borrowed bytes minus used bytes, rounded up: a payload of 400, a mainDataBegin
    // of 100 and 3000 bits (375 bytes) leave 125. A negative result becomes 0.
    return int(qMax<qint64>(0, payload + mainDataBegin(frame, header) - (bits + 7) / 8));
}

int maxMainDataBegin(const MpegFormat &format)
{
    return format.version == 10 ? 511 : 255;
}

void growFrame(unsigned char *frame, const MpegHeader &header, const MpegHeader &grown)
{
    // The header's third byte is taken whole from grown, and the frame's new bytes are zeroed.
    frame[2] = (unsigned char)((grown.bits >> 8) & 0xFF);
    std::memset(frame + header.length, 0, size_t(grown.length - header.length));
    MpegHeader result = header;
    // frameCrc reads header bytes 2 and 3 from the frame itself, so it covers the byte written
    // above.
    result.bits = (header.bits & 0xFFFF00FFu) | (grown.bits & 0x0000FF00u);
    putCrc(frame, result);
}

quint16 frameCrc(const unsigned char *frame, const MpegHeader &header)
{
    // The register starts at 0xFFFF and uses polynomial 0x8005, fed most significant bit first.
    // Header bytes 0 and 1 and everything after the side info are not covered.
    quint16 crc = 0xFFFF;
    const auto feed = [&crc](unsigned char byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
            crc = quint16(crc << 1);
            if (top)
                crc ^= 0x8005;
        }
    };
    feed(frame[2]);
    feed(frame[3]);
    for (int i = 0; i < header.sideInfoSize; ++i)
        feed(frame[header.sideInfoOffset() + i]);
    return crc;
}

void silenceFrame(unsigned char *frame, const MpegHeader &header, int mainDataBegin)
{
    // All zero is a valid side info: for every granule no bits, no scale factors, long blocks
    // and the lowest gain.
    unsigned char *side = frame + header.sideInfoOffset();
    std::memset(side, 0, size_t(header.sideInfoSize));
    if (header.format.version == 10) {
        // 301 puts 150 in the first byte and sets the top bit of the second.
        side[0] = (unsigned char)((mainDataBegin >> 1) & 0xFF);
        side[1] = (unsigned char)((mainDataBegin & 1) << 7);
    } else {
        // Only the low 8 bits are kept.
        side[0] = (unsigned char)(mainDataBegin & 0xFF);
    }
    putCrc(frame, header);
}

} // namespace tunora
