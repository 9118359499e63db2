// The stream-copy module's exports; nothing else leaves the module.
#include "streamcopy/streamcopylibav.h"

#include <type_traits>

// extern "C" keeps the names unmangled so the loader can look them up by the symbol names it is
// given, and default visibility exports them from the shared module.
#define TUNORA_EXPORT extern "C" __attribute__((visibility("default")))

// The loader hands TUNORA_STREAM_COPY_VERSION_SYMBOL together with TUNORA_STREAM_COPY_VERSION to
// openProgramModule, so this answer is what the program checks the module against.
TUNORA_EXPORT uint32_t tunora_stream_copy_version(void)
{
    return TUNORA_STREAM_COPY_VERSION;
}

TUNORA_EXPORT int tunora_stream_copy(const tunora_stream_copy_job *job)
{
    // Each export checks the pointers its libav code dereferences and answers its own FAILED
    // result instead; copyThroughLibav, for one, passes demuxer straight to strcmp.
    if (!job || !job->source.read_at || !job->sink.write_at || !job->demuxer || !job->muxer)
        return TUNORA_STREAM_COPY_FAILED;
    return tunora::copyThroughLibav(*job);
}

TUNORA_EXPORT int tunora_stream_decode(const tunora_stream_decode_job *job)
{
    // A decode writes no file, so it needs the samples callback instead of a sink.
    if (!job || !job->source.read_at || !job->demuxer || !job->samples)
        return TUNORA_STREAM_DECODE_FAILED;
    return tunora::decodeThroughLibav(*job);
}

TUNORA_EXPORT int tunora_flac_gain(const tunora_flac_gain_job *job)
{
    if (!job || !job->source.read_at || !job->sink.write_at || !job->gain)
        return TUNORA_FLAC_GAIN_FAILED;
    return tunora::flacGainThroughLibav(*job);
}

TUNORA_EXPORT int tunora_stream_packets(const tunora_stream_packets_job *job)
{
    // Both callbacks are required: the listing calls configuration once before reading and packet
    // for each audio packet.
    if (!job || !job->source.read_at || !job->demuxer || !job->configuration || !job->packet)
        return TUNORA_STREAM_PACKETS_FAILED;
    return tunora::listPacketsThroughLibav(*job);
}

// The program calls the exports by these types.
static_assert(std::is_same_v<decltype(&tunora_stream_copy_version), tunora_stream_copy_version_fn>);
// A signature drifting from the types the loader casts its symbols to breaks the build here
// instead of the call at run time.
static_assert(std::is_same_v<decltype(&tunora_stream_copy), tunora_stream_copy_fn>);
static_assert(std::is_same_v<decltype(&tunora_stream_decode), tunora_stream_decode_fn>);
static_assert(std::is_same_v<decltype(&tunora_flac_gain), tunora_flac_gain_fn>);
static_assert(std::is_same_v<decltype(&tunora_stream_packets), tunora_stream_packets_fn>);
