#pragma once

#include "formats/aac/aacbits.h"
#include "formats/aac/aactables.h"

#include <array>
#include <vector>

// A codebook of aactables.h as a decoding tree, read a bit at a time: AAC's books are short
// enough, and a block is read only when its gains are moved.
namespace tunora::aac {

class HuffmanTree {
public:
    // False from valid() when the codewords are not a prefix code.
    explicit HuffmanTree(std::span<const Codeword> book);

    bool valid() const { return m_valid; }

    // The index of the next codeword, or -1 at the end of the bits or with none that matches.
    int decode(BitReader &bits) const;

private:
    // For each node its two children: >= 0 another node, < 0 the codeword ~child, 0 none yet
    // (the root is never a child).
    std::vector<std::array<int32_t, 2>> m_nodes;
    bool m_valid = true;
};

// The trees of the scalefactor book and the eleven spectral books, built once.
const HuffmanTree &scalefactorTree();
const HuffmanTree &spectralTree(int book);

} // namespace tunora::aac
