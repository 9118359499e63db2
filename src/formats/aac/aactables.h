#pragma once

#include <cstdint>
#include <span>

// The fixed tables an AAC raw data block is read with.
namespace tunora::aac {

struct Codeword {
    uint32_t code;
    uint8_t bits;
};

// The scalefactor codebook: index i codes a difference of i - 60.
std::span<const Codeword> scalefactorBook();

// Spectral codebook `book` (1 to 11; empty for any other): index i codes the tuple of values
// whose digits in the book's base make i.
std::span<const Codeword> spectralBook(int book);

// Where each scalefactor band of a long window (1024 lines) or a short one (128) begins, and
// the window's end, at sampling frequency index 0 to 12; empty for any other.
std::span<const uint16_t> longBandOffsets(int samplingIndex);
std::span<const uint16_t> shortBandOffsets(int samplingIndex);

} // namespace tunora::aac
