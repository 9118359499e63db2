// The stream-copy module's code linked in, for tests and tools: called without the module.
#include "streamcopy/streamcopyentry.h"
#include "streamcopy/streamcopylibav.h"

namespace tunora {

namespace {

int copyLinkedIn(const tunora_stream_copy_job *job)
{
    return copyThroughLibav(*job);
}

int decodeLinkedIn(const tunora_stream_decode_job *job)
{
    return decodeThroughLibav(*job);
}

int flacGainLinkedIn(const tunora_flac_gain_job *job)
{
    return flacGainThroughLibav(*job);
}

int listPacketsLinkedIn(const tunora_stream_packets_job *job)
{
    return listPacketsThroughLibav(*job);
}

} // namespace

const StreamCopyEntry &streamCopyEntry()
{
    static const StreamCopyEntry entry{copyLinkedIn, decodeLinkedIn, flacGainLinkedIn, listPacketsLinkedIn, {}};
    return entry;
}

} // namespace tunora
