// The stream-copy module's packet listing: where libavformat found each audio packet in the
// file, so that the program can change a packet's bytes in place without writing the file anew.
#include "streamcopy/streamcopylibav.h"

#include "streamcopy/libavhandles.h"
#include "streamcopy/libavinput.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tunora {

// Opens the input, reports the stream's codec configuration once, then reports each packet of the
// chosen stream: its byte position, size, and start and duration in seconds counted from the
// input's origin. Either callback answering nonzero ends with STOPPED.
int listPacketsThroughLibav(const tunora_stream_packets_job &job)
{
    LibavInput input;
    PacketPtr packet(av_packet_alloc());
    if (!packet || !openLibavInput(job.source, job.demuxer, input))
        return TUNORA_STREAM_PACKETS_FAILED;
    const AVStream &stream = *input.format->streams[input.stream];
    const AVCodecParameters &par = *stream.codecpar;
    // The configuration comes before any packet is read, so the caller can stop on a codec it
    // cannot handle.
    if (job.configuration(job.context, avcodec_get_name(par.codec_id), par.extradata, par.extradata_size,
                          par.sample_rate)
        != 0)
        return TUNORA_STREAM_PACKETS_STOPPED;
    const double timeBase = av_q2d(stream.time_base);
    for (;;) {
        const int rc = av_read_frame(input.format.get(), packet.get());
        // Any read error other than the end fails the whole listing, even after packets were
        // reported.
        if (rc == AVERROR_EOF)
            return TUNORA_STREAM_PACKETS_DONE;
        if (rc < 0)
            return TUNORA_STREAM_PACKETS_FAILED;
        const AVPacket &p = *packet;
        const int64_t stamp = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
        // Packets of other streams keep answer at 0 and are dropped without a callback.
        int answer = 0;
        if (p.stream_index == input.stream) {
            // A packet with no file position or no time stamp cannot be located, so the listing
            // fails instead of skipping it.
            if (p.pos < 0 || stamp == AV_NOPTS_VALUE) {
                av_packet_unref(packet.get());
                return TUNORA_STREAM_PACKETS_FAILED;
            }
            // With a time base of 1/44100, origin 0 and stamp 44100, the packet starts at 1.0
            // second.
            answer = job.packet(job.context, p.pos, p.size, double(stamp - input.origin) * timeBase,
                                double(p.duration) * timeBase);
        }
        av_packet_unref(packet.get());
        if (answer != 0)
            return TUNORA_STREAM_PACKETS_STOPPED;
    }
}

} // namespace tunora
