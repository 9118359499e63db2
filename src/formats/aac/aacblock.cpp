/*
 * Parses one raw AAC-LC block far enough to find the bit position of each channel stream's 8-bit
 * global_gain and how many steps it can move, then moves them in place. Scalefactors and noise
 * energies are coded as differences starting from global_gain, so adding k to it shifts each of
 * them by k while the block keeps its length. BlockReader walks the block's elements in order up
 * to the end marker. It reads section data, scalefactors, pulse and TNS data and every spectral
 * codeword only to learn where each stream ends. It refuses what it cannot walk and what the gain
 * would not follow, and plainAacLcConfig admits only configs this parse handles.
 */
#include "formats/aac/aacblock.h"

#include "formats/aac/aacbits.h"
#include "formats/aac/aachuffman.h"
#include "formats/aac/aactables.h"

#include <algorithm>
#include <array>
#include <climits>

namespace tunora {

namespace {

using aac::BitReader;

enum Element { Sce = 0, Cpe = 1, Cce = 2, Lfe = 3, Dse = 4, Pce = 5, Fil = 6, End = 7 };
// Codebooks with a meaning of their own: 0 carries nothing, 11 escapes large values, 13 holds
// noise energies, 14 and 15 intensity positions.
enum Book { ZeroBook = 0, EscBook = 11, NoiseBook = 13, IntensityBook2 = 14, IntensityBook = 15 };
constexpr int kEightShort = 2;
constexpr int kScalefactorZero = 60; // the scalefactor book's index for a difference of 0
constexpr int kNoiseOffset = 90;     // the first noise energy counts from global_gain - 90
// The first noise energy of a stream is a plain 9-bit value less 256, not a codeword.
constexpr int kNoiseFirstBits = 9;
constexpr int kNoiseFirstZero = 256;
// The ranges a decoder takes: a scalefactor outside fails the block, a noise energy outside is
// clipped (and a decoder says so).
constexpr int kScalefactorMax = 255;
constexpr int kNoiseMin = -100;
constexpr int kNoiseMax = 155;
// Fill extension types carrying SBR data.
constexpr int kSbrData = 13;
constexpr int kSbrDataCrc = 14;

// What ics_info says; shared by both channels of a pair with a common window.
struct WindowInfo {
    bool eightShort = false;
    int maxBands = 0;
    int groups = 1;
    // Windows in each group; a long window is one group of one.
    std::array<int, 8> groupLength{1, 1, 1, 1, 1, 1, 1, 1};
    std::span<const uint16_t> offsets; // of the scalefactor bands of one window
};

// The values one channel stream moves with its global_gain.
struct ChannelRange {
    // False when the stream has no scalefactor or noise band, so its global_gain limits nothing
    // and is not recorded.
    bool moves = false;
    int lowest = INT_MIN; // the most steps down (negative)
    int highest = INT_MAX;
};

class BlockReader {
public:
    BlockReader(std::span<const uint8_t> block, const AacConfig &config) : m_bits(block), m_config(config) {}

    // An element it cannot walk rejects the whole block, because what follows it could not be
    // located: a coupling channel, a program config, an SBR fill or any failing stream.
    std::optional<AacBlockGains> read()
    {
        AacBlockGains gains;
        // The block's allowed steps start at plus or minus 255 and narrow with each moving channel
        // stream: the largest lower bound and the smallest upper bound are kept.
        int lowest = -kScalefactorMax;
        int highest = kScalefactorMax;
        for (;;) {
            const int element = int(m_bits.read(3));
            if (m_bits.failed())
                return std::nullopt;
            if (element == End)
                break;
            switch (element) {
            case Sce:
            case Lfe:
                m_bits.skip(4); // element_instance_tag
                if (!channelStream(false, gains, lowest, highest))
                    return std::nullopt;
                break;
            case Cpe:
                if (!channelPair(gains, lowest, highest))
                    return std::nullopt;
                break;
            case Dse:
                dataStream();
                break;
            case Fil:
                if (!fill())
                    return std::nullopt;
                break;
            default: // a coupling channel or a program config
                return std::nullopt;
            }
            if (m_bits.failed())
                return std::nullopt;
        }
        // With nothing to move, or a value already out of range, no move is allowed.
        if (!gains.gainBits.empty() && lowest <= 0 && highest >= 0) {
            gains.lowest = lowest;
            gains.highest = highest;
        }
        // The position after the end marker: the block's length in bits.
        gains.bits = m_bits.position();
        return gains;
    }

private:
    // ics_info: reserved bit, window sequence, window shape, then the band count and, for eight
    // short windows, 7 grouping bits. A long window with prediction present is refused.
    bool windowInfo(WindowInfo &info)
    {
        m_bits.skip(1); // ics_reserved_bit
        const int sequence = int(m_bits.read(2));
        m_bits.skip(1); // window_shape
        info = WindowInfo{};
        info.eightShort = sequence == kEightShort;
        if (info.eightShort) {
            info.maxBands = int(m_bits.read(4));
            info.groups = 1;
            info.groupLength.fill(0);
            info.groupLength[0] = 1;
            for (int w = 1; w < 8; ++w) {
                // A set grouping bit adds the window to the previous group and a clear one opens a
                // new group; e.g. bits 1101111 give two groups, of 3 and 5 windows.
                if (m_bits.bit()) {
                    ++info.groupLength[size_t(info.groups - 1)];
                } else {
                    info.groupLength[size_t(info.groups++)] = 1;
                }
            }
            info.offsets = aac::shortBandOffsets(m_config.samplingIndex);
        } else {
            info.maxBands = int(m_bits.read(6));
            if (m_bits.bit()) // predictor_data_present: AAC Main and LTP only
                return false;
            info.offsets = aac::longBandOffsets(m_config.samplingIndex);
        }
        // No band table for the sampling index, or more bands than the table holds, fails, since
        // offsets[band + 1] is read later for every band.
        return !info.offsets.empty() && info.maxBands <= int(info.offsets.size()) - 1;
    }

    // With a common window, m_shared is read once here and both channel streams use it in place of
    // their own ics_info.
    bool channelPair(AacBlockGains &gains, int &lowest, int &highest)
    {
        m_bits.skip(4); // element_instance_tag
        const bool commonWindow = m_bits.bit();
        if (commonWindow) {
            if (!windowInfo(m_shared))
                return false;
            const int msPresent = int(m_bits.read(2));
            // ms_mask_present 3 is reserved; 1 sends one M/S bit per band of each group, and 2
            // sends none.
            if (msPresent == 3)
                return false;
            if (msPresent == 1)
                m_bits.skip(int64_t(m_shared.groups) * m_shared.maxBands);
        }
        return channelStream(commonWindow, gains, lowest, highest)
            && channelStream(commonWindow, gains, lowest, highest);
    }

    bool channelStream(bool commonWindow, AacBlockGains &gains, int &lowest, int &highest)
    {
        // Taken before global_gain is read, so that shiftAacBlockGains can rewrite those 8 bits
        // later.
        const int64_t gainAt = m_bits.position();
        const int globalGain = int(m_bits.read(8));
        WindowInfo own;
        if (!commonWindow && !windowInfo(own))
            return false;
        const WindowInfo &info = commonWindow ? m_shared : own;
        // One codebook per group and band, at g * 64 + band, for up to 8 groups.
        std::array<uint8_t, 8 * 64> books{};
        if (!sections(info, books))
            return false;
        ChannelRange range;
        if (!scalefactors(info, books, globalGain, range))
            return false;
        // Pulse data is not allowed with eight short windows, so its presence there fails the
        // stream.
        if (m_bits.bit() && (info.eightShort || !pulses(info))) // pulse_data_present
            return false;
        if (m_bits.bit() && !temporalNoiseShaping(info)) // tns_data_present
            return false;
        if (m_bits.bit()) // gain_control_data_present: AAC SSR only
            return false;
        if (!spectralData(info, books) || m_bits.failed())
            return false;
        // The stream's own range, and 0 to 255 for global_gain itself, narrow the block's; e.g.
        // global_gain 100 with scalefactors 90 to 120 allows -90 to +135.
        if (range.moves) {
            gains.gainBits.push_back(gainAt);
            lowest = std::max({lowest, range.lowest, -globalGain});
            highest = std::min({highest, range.highest, kScalefactorMax - globalGain});
        }
        return true;
    }

    // section_data: the codebook of each band of each group.
    bool sections(const WindowInfo &info, std::array<uint8_t, 8 * 64> &books)
    {
        // A section length comes in 3-bit (short) or 5-bit (long) pieces, and an all-ones piece
        // means another follows; e.g. 31 then 4 is 35 bands.
        const int lengthBits = info.eightShort ? 3 : 5;
        const int escape = (1 << lengthBits) - 1;
        for (int g = 0; g < info.groups; ++g) {
            int band = 0;
            while (band < info.maxBands) {
                const int book = int(m_bits.read(4));
                if (book == 12) // reserved
                    return false;
                int end = band;
                int increment = 0;
                do {
                    increment = int(m_bits.read(lengthBits));
                    end += increment;
                    // A section past max_sfb fails the stream, and so does running out of bits,
                    // which also ends any run of zero lengths.
                    if (m_bits.failed() || end > info.maxBands)
                        return false;
                } while (increment == escape);
                for (; band < end; ++band)
                    books[size_t(g * 64 + band)] = uint8_t(book);
            }
        }
        return true;
    }

    bool scalefactors(const WindowInfo &info, const std::array<uint8_t, 8 * 64> &books, int globalGain,
                      ChannelRange &range)
    {
        // Scalefactors and noise energies are running sums, starting from global_gain and from
        // global_gain - 90. Intensity positions are decoded only to pass over their bits.
        int scalefactor = globalGain;
        int noise = globalGain - kNoiseOffset;
        bool firstNoise = true;
        int low = INT_MAX, high = INT_MIN, noiseLow = INT_MAX, noiseHigh = INT_MIN;
        for (int g = 0; g < info.groups; ++g) {
            for (int band = 0; band < info.maxBands; ++band) {
                const int book = books[size_t(g * 64 + band)];
                if (book == ZeroBook)
                    continue;
                if (book == NoiseBook && firstNoise) {
                    firstNoise = false;
                    // E.g. global_gain 100 with a raw 300 gives 10 + 44 = 54.
                    noise += int(m_bits.read(kNoiseFirstBits)) - kNoiseFirstZero;
                } else {
                    const int index = aac::scalefactorTree().decode(m_bits);
                    if (index < 0)
                        return false;
                    const int difference = index - kScalefactorZero;
                    if (book == IntensityBook || book == IntensityBook2)
                        continue; // a position, counted from 0: it does not move
                    (book == NoiseBook ? noise : scalefactor) += difference;
                }
                if (book == NoiseBook) {
                    noiseLow = std::min(noiseLow, noise);
                    noiseHigh = std::max(noiseHigh, noise);
                } else {
                    // Scalefactors are checked as they go; noise energies are only recorded, since
                    // they are clipped.
                    if (scalefactor < 0 || scalefactor > kScalefactorMax)
                        return false;
                    low = std::min(low, scalefactor);
                    high = std::max(high, scalefactor);
                }
            }
        }
        // Each bound is how far the extreme value can move before it leaves its range: 0 to 255
        // for scalefactors, -100 to 155 for noise energies.
        if (low <= high) {
            range.moves = true;
            range.lowest = -low;
            range.highest = kScalefactorMax - high;
        }
        if (noiseLow <= noiseHigh) {
            range.moves = true;
            range.lowest = std::max(range.lowest, kNoiseMin - noiseLow);
            range.highest = std::min(range.highest, kNoiseMax - noiseHigh);
        }
        return true;
    }

    bool pulses(const WindowInfo &info)
    {
        // number_pulse is sent less one; each pulse then takes a 5-bit offset and a 4-bit
        // amplitude. The start band must be one the table has.
        const int count = int(m_bits.read(2)) + 1;
        const int startBand = int(m_bits.read(6));
        if (startBand >= int(info.offsets.size()) - 1)
            return false;
        m_bits.skip(int64_t(count) * (5 + 4)); // pulse_offset, pulse_amp
        return true;
    }

    bool temporalNoiseShaping(const WindowInfo &info)
    {
        // Eight short windows each carry their own filters in narrower fields. A filter's
        // coefficients take coef_res + 3 - compress bits each; e.g. order 8 at 4 bits is 32 bits.
        const int windows = info.eightShort ? 8 : 1;
        const int maxOrder = info.eightShort ? 7 : 12;
        for (int w = 0; w < windows; ++w) {
            const int filters = int(m_bits.read(info.eightShort ? 1 : 2));
            if (filters == 0)
                continue;
            const int coefficientResolution = int(m_bits.bit());
            for (int f = 0; f < filters; ++f) {
                m_bits.skip(info.eightShort ? 4 : 6); // length
                const int order = int(m_bits.read(info.eightShort ? 3 : 5));
                if (order > maxOrder)
                    return false;
                if (order == 0)
                    continue;
                m_bits.skip(1); // direction
                const int compress = int(m_bits.bit());
                m_bits.skip(int64_t(order) * (coefficientResolution + 3 - compress));
            }
        }
        return true;
    }

    // Every codeword read, to find where the channel stream ends; the values themselves are
    // not needed.
    bool spectralData(const WindowInfo &info, const std::array<uint8_t, 8 * 64> &books)
    {
        for (int g = 0; g < info.groups; ++g) {
            for (int band = 0; band < info.maxBands; ++band) {
                const int book = books[size_t(g * 64 + band)];
                // Noise and intensity bands carry no spectral codewords.
                if (book == ZeroBook || book >= NoiseBook)
                    continue;
                // Lines of the band over every window of the group; e.g. a band 4 lines wide in a
                // group of 3 windows has 12 lines, so 3 codewords of a quadruple book or 6 of a
                // pair book.
                const int lines = (info.offsets[size_t(band) + 1] - info.offsets[size_t(band)]) * info.groupLength[size_t(g)];
                const int tuple = book < 5 ? 4 : 2;
                for (int i = 0; i < lines; i += tuple) {
                    if (!codeword(book))
                        return false;
                }
            }
        }
        return true;
    }

    bool codeword(int book)
    {
        const int index = aac::spectralTree(book).decode(m_bits);
        if (index < 0)
            return false;
        if (book == 1 || book == 2 || book == 5 || book == 6)
            return true; // signed books: no sign bits
        // Unsigned books hold values 0..2, 0..7, 0..12 or 0..16, packed into the index in that
        // base, most significant first; e.g. book 11 index 288 is 16 and 16.
        const int base = book <= 4 ? 3 : book <= 8 ? 8 : book <= 10 ? 13 : 17;
        const int digits = book <= 4 ? 4 : 2;
        std::array<int, 4> values{};
        int rest = index;
        for (int d = digits - 1; d >= 0; --d) {
            values[size_t(d)] = rest % base;
            rest /= base;
        }
        // Each nonzero value is followed by its sign bit, in order.
        for (int d = 0; d < digits; ++d) {
            if (values[size_t(d)] != 0)
                m_bits.skip(1); // its sign
        }
        if (book != EscBook)
            return true;
        for (int d = 0; d < digits; ++d) {
            if (values[size_t(d)] != 16)
                continue;
            // An escape is N one bits, a zero, then N + 4 bits, and more than 8 ones is refused;
            // e.g. N = 2 skips 6 bits.
            int ones = 0;
            while (m_bits.bit()) {
                if (++ones > 8 || m_bits.failed())
                    return false;
            }
            m_bits.skip(ones + 4);
        }
        return true;
    }

    // data_stream_element: skipped by its count.
    void dataStream()
    {
        m_bits.skip(4); // element_instance_tag
        const bool align = m_bits.bit();
        // A count of 255 adds a second 8-bit count, up to 510 bytes. Alignment is counted from the
        // block's first byte.
        int count = int(m_bits.read(8));
        if (count == 255)
            count += int(m_bits.read(8));
        if (align)
            m_bits.alignToByte();
        m_bits.skip(int64_t(count) * 8);
    }

    // fill_element: skipped by its count, unless it carries SBR, whose level does not follow
    // the gains.
    bool fill()
    {
        int count = int(m_bits.read(4));
        // A count of 15 is extended by the next 8 bits less one; e.g. 15 and 10 make 24 bytes.
        if (count == 15)
            count += int(m_bits.read(8)) - 1;
        if (count > 0) {
            // The extension type is the payload's first 4 bits, so the skip is counted from before
            // it.
            const int64_t payload = m_bits.position();
            const int type = int(m_bits.read(4));
            if (type == kSbrData || type == kSbrDataCrc)
                return false;
            m_bits.skip(payload + int64_t(count) * 8 - m_bits.position());
        }
        return true;
    }

    BitReader m_bits;
    const AacConfig &m_config;
    // ics_info of the last pair with a common window, read by both of its channel streams.
    WindowInfo m_shared;
};

} // namespace

// AudioSpecificConfig: a 5-bit object type, which must be AAC LC, the sampling index, the channel
// configuration, then the GASpecificConfig flags.
std::optional<AacConfig> plainAacLcConfig(std::span<const uint8_t> audioSpecificConfig)
{
    constexpr int kAacLc = 2;
    constexpr int kSbr = 5;
    constexpr int kSyncExtension = 0x2b7;
    BitReader bits(audioSpecificConfig);
    if (bits.read(5) != kAacLc)
        return std::nullopt;
    AacConfig config;
    config.samplingIndex = int(bits.read(4));
    config.channelConfiguration = int(bits.read(4));
    const bool shortFrames = bits.bit(); // frameLengthFlag: 960 lines
    const bool coreCoder = bits.bit();   // dependsOnCoreCoder
    if (coreCoder)
        bits.skip(14);
    bits.skip(1); // extensionFlag
    // Sampling index 15 (an explicit rate) falls in the indices above 12, which are refused.
    // Channel configuration 0 leaves the layout to a program config, and blocks holding one are
    // refused.
    if (bits.failed() || shortFrames || config.samplingIndex > 12 || config.channelConfiguration < 1
        || config.channelConfiguration > 7)
        return std::nullopt;
    // Explicit SBR, signalled after the LC config.
    if (int64_t(audioSpecificConfig.size()) * 8 - bits.position() >= 16 && bits.read(11) == kSyncExtension
        && bits.read(5) == kSbr && bits.bit())
        return std::nullopt;
    return config;
}

std::optional<AacBlockGains> readAacBlockGains(std::span<const uint8_t> block, const AacConfig &config)
{
    return BlockReader(block, config).read();
}

// Steps are clamped to the block's range, so fewer may be moved than asked, and the steps moved
// are returned; e.g. -20 with a lowest of -12 moves -12.
std::optional<int> shiftAacBlockGains(std::span<uint8_t> block, const AacConfig &config, int steps)
{
    const std::optional<AacBlockGains> gains = readAacBlockGains(block, config);
    if (!gains)
        return std::nullopt;
    const int moved = std::clamp(steps, gains->lowest, gains->highest);
    if (moved == 0)
        return 0;
    // Every recorded global_gain gets the same change. The clamp keeps each new value within 0 to
    // 255, so it fits the same 8 bits and the block keeps its length.
    for (const int64_t at : gains->gainBits) {
        BitReader reader(block);
        reader.skip(at);
        const uint32_t value = uint32_t(int(reader.read(8)) + moved);
        // The field may start at any bit, so it is written bit by bit, most significant first,
        // each into its byte under a mask.
        for (int i = 0; i < 8; ++i) {
            const int64_t bit = at + i;
            const uint8_t mask = uint8_t(0x80u >> (bit & 7));
            uint8_t &byte = block[size_t(bit >> 3)];
            byte = (value >> (7 - i)) & 1u ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
        }
    }
    return moved;
}

} // namespace tunora
