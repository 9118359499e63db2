#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The global gains of AAC raw data blocks. Each channel stream of a block starts its
// scalefactors (and its noise energies) from an 8-bit global_gain; moving it by one step scales
// that channel's decoded sound by 2^(1/4), 1.5 dB, and leaves every other bit of the block as it
// is. Finding the second channel of a pair means reading the first one whole, down to its
// spectral Huffman codes.
namespace tunora {

// The stream as its AudioSpecificConfig describes it. Only plain AAC-LC with 1024-line frames
// and a channel configuration of 1 to 7 is taken: with SBR or PS (HE-AAC) the upper band's
// level is coded apart from the gains, and other profiles carry tools read here as damage.
struct AacConfig {
    int samplingIndex = 0;
    int channelConfiguration = 0;
};
std::optional<AacConfig> plainAacLcConfig(std::span<const uint8_t> audioSpecificConfig);

// Where each channel stream's global_gain lies in a block, and how far they can all move
// together with every scalefactor and noise energy staying in the range a decoder takes.
// A channel stream with neither (silent, or only intensity bands) gains nothing from a move
// and is left out.
struct AacBlockGains {
    std::vector<int64_t> gainBits; // the first bit of each 8-bit global_gain, from the block's start
    int lowest = 0;                // the most steps down, as a negative number
    int highest = 0;               // the most steps up (both 0 when nothing moves)
    int64_t bits = 0;              // the block's bits up to and including its END element
};

// The block read element by element; nothing when it holds what cannot be changed safely
// (a coupling channel, a program config, SBR data, a tool that plain AAC-LC does not have) or
// does not read as a whole block.
std::optional<AacBlockGains> readAacBlockGains(std::span<const uint8_t> block, const AacConfig &config);

// Moves every channel stream's global_gain of the block by `steps` (up when positive), held to
// what the block allows; the steps it moved by. Nothing, and the block unchanged, when it
// cannot be read.
std::optional<int> shiftAacBlockGains(std::span<uint8_t> block, const AacConfig &config, int steps);

} // namespace tunora
