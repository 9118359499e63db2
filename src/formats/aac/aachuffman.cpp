/*
 * Turns each codebook into a binary tree with one node per inner prefix and leaves stored as
 * complemented codeword indices, then decodes by walking one bit per step from the root. The
 * scalefactor and spectral trees are built once, on first use, in function-local statics that the
 * language initializes only once even with several threads.
 */
#include "formats/aac/aachuffman.h"

namespace tunora::aac {

HuffmanTree::HuffmanTree(std::span<const Codeword> book) : m_nodes(1, {0, 0})
{
    for (size_t index = 0; index < book.size() && m_valid; ++index) {
        const Codeword &word = book[index];
        int32_t node = 0;
        for (int i = word.bits - 1; i >= 0 && m_valid; --i) {
            // A reference into m_nodes, so it is only good until the next push_back.
            int32_t &child = m_nodes[size_t(node)][(word.code >> i) & 1u];
            if (i == 0) {
                m_valid = child == 0; // no other codeword ends or passes here
                // Storing ~index keeps leaves negative and 0 free for "none": index 0 becomes -1,
                // index 5 becomes -6.
                child = ~int32_t(index);
            } else if (child < 0) {
                m_valid = false; // a shorter codeword is a prefix of this one
            } else if (child == 0) {
                // The new node's index is written into `child` and copied to `node` before
                // push_back, because the push may reallocate and leave `child` dangling.
                child = int32_t(m_nodes.size());
                node = child;
                m_nodes.push_back({0, 0}); // `child` may dangle from here on
            } else {
                node = child;
            }
        }
    }
    // An empty book would leave only the root, which decodes nothing.
    m_valid = m_valid && !book.empty();
}

int HuffmanTree::decode(BitReader &bits) const
{
    int32_t node = 0;
    for (;;) {
        const int32_t child = m_nodes[size_t(node)][bits.bit()];
        // A failed read and a bit with no child both give -1.
        if (bits.failed() || child == 0)
            return -1;
        if (child < 0)
            return ~child;
        node = child;
    }
}

const HuffmanTree &scalefactorTree()
{
    static const HuffmanTree tree(scalefactorBook());
    return tree;
}

const HuffmanTree &spectralTree(int book)
{
    static const std::array<HuffmanTree, 11> trees = [] {
        return std::array<HuffmanTree, 11>{
            HuffmanTree(spectralBook(1)), HuffmanTree(spectralBook(2)),  HuffmanTree(spectralBook(3)),
            HuffmanTree(spectralBook(4)), HuffmanTree(spectralBook(5)),  HuffmanTree(spectralBook(6)),
            HuffmanTree(spectralBook(7)), HuffmanTree(spectralBook(8)),  HuffmanTree(spectralBook(9)),
            HuffmanTree(spectralBook(10)), HuffmanTree(spectralBook(11))};
    }();
    // Book 1 sits at index 0.
    return trees[size_t(book - 1)];
}

} // namespace tunora::aac
