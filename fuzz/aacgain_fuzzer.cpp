// The AAC gain edit on arbitrary raw data blocks: a block that reads is moved within the steps
// it allows, changes only in its global_gain bytes and then reads as the same elements, every
// value moved by the same steps; a block that does not read is left as it is.
//
// Input: the first byte is the steps (signed); the second the sampling frequency index (low
// four bits, modulo 13) and the channel configuration (high bits, modulo 7, plus 1); the rest
// is the block.

#include "fuzzcheck.h"

#include "formats/aac/aacblock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace tunora;
using namespace tunora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int steps = int(int8_t(data[0]));
    const AacConfig config{(data[1] & 0xF) % 13, (data[1] >> 4) % 7 + 1};
    const std::vector<uint8_t> block(data + 2, data + size);
    std::vector<uint8_t> edited = block;
    const std::span<uint8_t> span{edited};

    const std::optional<AacBlockGains> before = readAacBlockGains(span, config);
    const std::optional<int> moved = shiftAacBlockGains(span, config, steps);
    check(before.has_value() == moved.has_value(), "a block is moved exactly when it reads");
    if (!before) {
        check(edited == block, "a block that does not read stays as it was");
        return 0;
    }
    check(before->lowest <= 0 && before->highest >= 0, "no move is always allowed");
    check(*moved >= before->lowest && *moved <= before->highest, "a move stays within what the block allows",
          QString::asprintf("moved %d, allowed %d to %d", *moved, before->lowest, before->highest));
    check(*moved == std::clamp(steps, before->lowest, before->highest), "a move is the steps asked, held at the limits");
    check(before->bits <= int64_t(block.size()) * 8, "a block reads within its bytes");

    // Only the global_gain bytes change, each by the same steps.
    std::vector<uint8_t> restored = edited;
    for (const int64_t at : before->gainBits) {
        int a = 0;
        int b = 0;
        for (int i = 0; i < 8; ++i) {
            const size_t byte = size_t((at + i) >> 3);
            const int mask = 0x80 >> ((at + i) & 7);
            a = (a << 1) | ((block[byte] & mask) ? 1 : 0);
            b = (b << 1) | ((edited[byte] & mask) ? 1 : 0);
            restored[byte] = uint8_t((restored[byte] & ~mask) | (block[byte] & mask));
        }
        check(b - a == *moved, "every global_gain moves by the same steps", QString::asprintf("%d to %d", a, b));
    }
    check(restored == block, "nothing but the global_gain bytes changes");

    const std::optional<AacBlockGains> after = readAacBlockGains(span, config);
    check(after.has_value(), "a moved block still reads");
    check(after->gainBits == before->gainBits && after->bits == before->bits,
          "a moved block reads as the same elements");
    check(after->lowest == before->lowest - *moved && after->highest == before->highest - *moved,
          "a moved block's room moves with it");
    return 0;
}
