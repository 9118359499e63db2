/*
 * The stream-copy module lists an M4A file's AAC packets, and each packet's global gain is then
 * shifted by the level steps minus the fade's steps at that packet's middle. The work is done on a
 * copy, so a failure at any packet leaves the caller's bytes untouched.
 */
#include "effects/aacgain.h"

#include "effects/fadecurve.h"
#include "formats/aac/aacblock.h"
#include "streamcopy/streamcopyentry.h"
#include "streamcopy/streamdecode.h"

#include <cstring>
#include <vector>

namespace tunora {

namespace {

struct PacketAt {
    int64_t offset;
    int64_t size;
    double seconds;
    double duration;
};

struct Listing {
    std::optional<AacConfig> config;
    std::vector<PacketAt> packets;
};

// Returns 1 instead of 0 for any codec other than AAC, for missing bytes, and for a configuration
// that is not plain AAC-LC.
int configurationOf(void *context, const char *codec, const uint8_t *bytes, int64_t size, int) noexcept
{
    auto *listing = static_cast<Listing *>(context);
    if (std::strcmp(codec, "aac") != 0 || !bytes || size <= 0)
        return 1;
    listing->config = plainAacLcConfig({bytes, size_t(size)});
    return listing->config ? 0 : 1;
}

// Returns 1 when the list cannot grow, since no exception may leave this noexcept callback.
int packetOf(void *context, int64_t offset, int64_t size, double seconds, double duration) noexcept
{
    try {
        static_cast<Listing *>(context)->packets.push_back({offset, size, seconds, duration});
        return 0;
    } catch (...) {
        return 1;
    }
}

} // namespace

bool applyAacGains(QByteArray &file, const RingtoneEffects &effects, int levelSteps)
{
    const StreamCopyEntry &entry = streamCopyEntry();
    if (!entry.listPackets)
        return false;
    Listing listing;
    const tunora_stream_packets_job job{byteSource(file), "mov", &listing, configurationOf, packetOf};
    if (entry.listPackets(&job) != TUNORA_STREAM_PACKETS_DONE || !listing.config || listing.packets.empty())
        return false;
    const PacketAt &last = listing.packets.back();
    // The fades are measured against this length. Example: a last packet at 29.9 s that lasts 0.02
    // s gives 29.92 s.
    const double total = last.seconds + last.duration;
    QByteArray changed = file;
    auto *bytes = reinterpret_cast<uint8_t *>(changed.data());
    for (const PacketAt &packet : listing.packets) {
        if (packet.offset < 0 || packet.size <= 0 || packet.offset + packet.size > changed.size())
            return false;
        // Example: levelSteps 2 and a fade that takes off 3 steps gives -1, one step down; zero
        // leaves the packet as it is.
        const int steps = levelSteps - fadeGainSteps(effects, packet.seconds + packet.duration / 2, total);
        if (steps != 0 && !shiftAacBlockGains({bytes + packet.offset, size_t(packet.size)}, *listing.config, steps))
            return false;
    }
    file = std::move(changed);
    return true;
}

} // namespace tunora
