/*
 * Connects a libavformat muxer to a tunora_stream_sink. openLibavOutput allocates the output
 * context for the named muxer, gives it a placeholder file name and attaches a writable, seekable
 * AVIOContext. That context's callbacks keep the current position and the furthest byte written in
 * the SinkWriter. The caller then adds streams and writes the header; finishLibavOutput writes the
 * trailer, flushes the buffer and reports any write error.
 */
#include "streamcopy/libavoutput.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tunora {

namespace {

int writeSink(void *opaque, WrittenBytes buffer, int size) noexcept
{
    auto *s = static_cast<SinkWriter *>(opaque);
    if (s->sink->write_at(s->sink->context, s->pos, buffer, size) != 0)
        return AVERROR(EIO);
    s->pos += size;
    // `size` is the furthest byte ever written, so a seek back to patch a header never shrinks it;
    // AVSEEK_SIZE and SEEK_END both read it.
    s->size = std::max(s->size, s->pos);
    return size;
}

int64_t seekSink(void *opaque, int64_t offset, int whence) noexcept
{
    auto *s = static_cast<SinkWriter *>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return s->size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += s->pos;
        break;
    case SEEK_END:
        offset += s->size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    s->pos = offset;
    return offset;
}

} // namespace

bool openLibavOutput(const tunora_stream_sink &sink, const char *muxer, LibavOutput &output)
{
    AVFormatContext *raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, muxer, nullptr) < 0)
        return false;
    output.format.reset(raw);
    // No file name reaches the muxer; some check the extension of one and warn without it.
    if (const char *extensions = raw->oformat->extensions) {
        // Takes the first entry of the muxer's comma-separated extension list: "flac" gives
        // "ringtone.flac", and "a,b" gives "ringtone.a".
        const std::string name = "ringtone." + std::string(extensions).substr(0, std::strcspn(extensions, ","));
        raw->url = av_strdup(name.c_str());
    }
    output.writer = std::make_unique<SinkWriter>(SinkWriter{&sink});
    output.io = makeIo(output.writer.get(), true, nullptr, writeSink, seekSink);
    if (!output.io)
        return false;
    raw->pb = output.io.get();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

bool finishLibavOutput(LibavOutput &output)
{
    if (av_write_trailer(output.format.get()) < 0)
        return false;
    avio_flush(output.io.get());
    // A failed write_at makes writeSink return AVERROR(EIO), which libavformat keeps in io->error;
    // the flush must come first so that buffered bytes are written and checked too.
    return output.io->error >= 0;
}

} // namespace tunora
