/*
 * Writes a cut of a recognised container without decoding. WAV and ASF are rewritten by their own
 * code; other formats are stream-copied through the container's demuxer and muxer. A fallback
 * muxer is tried only when the first muxer failed before writing anything. Each path returns a
 * ContainerCut, and all output goes to the caller's AtomicFileWriter.
 */
#include "cutting/containercut.h"

#include "formats/asf/asfcut.h"
#include "formats/containerfacts.h"
#include "formats/sourcesegment.h"
#include "formats/wav/wavlayout.h"
#include "streamcopy/streamcopy.h"

#include "platform/files/fileio.h"

namespace tunora {

namespace {

// Maps a write's success onto Written or Failed.
ContainerCut written(bool ok)
{
    return ok ? ContainerCut::Written : ContainerCut::Failed;
}

ContainerCut copyThrough(const ReadFile &source, MarkedSpan span, const char *demuxer, const char *muxer,
                         AtomicFileWriter &out)
{
    // The copy is built in memory. Any result other than Written passes through unchanged, and
    // nothing reaches `out`.
    const StreamCopy copy = streamCopy(source, span, demuxer, muxer);
    if (copy.result != ContainerCut::Written)
        return copy.result;
    return written(out.write(copy.bytes.constData(), copy.bytes.size()));
}

// Through the container's muxer, then its fallback where the first wrote nothing.
ContainerCut copyThrough(const ReadFile &source, MarkedSpan span, const ContainerFacts &facts, AtomicFileWriter &out)
{
    const ContainerCut cut = copyThrough(source, span, facts.demuxer, facts.muxer, out);
    // The retry needs a failure, a fallback muxer, a writer still in order and zero bytes written,
    // so two attempts never mix in one file. Empty and StreamCopyUnavailable are returned as they
    // are.
    return cut == ContainerCut::Failed && facts.fallbackMuxer && out.ok() && out.size() == 0
        ? copyThrough(source, span, facts.demuxer, facts.fallbackMuxer, out)
        : cut;
}

ContainerCut cutWav(const ReadFile &source, MarkedSpan span, AtomicFileWriter &out)
{
    const std::optional<WavLayout> layout = parseWav(source);
    if (!layout)
        return ContainerCut::Failed;
    // Sample data that isn't plain can't be sliced by byte range, so it goes through the muxer.
    if (!layout->plainSamples)
        return copyThrough(source, span, containerFacts(Container::Wav), out);
    const SegmentRange stretch = wavStretch(*layout, span);
    // A span that covers no sample data yields Empty, not an empty file.
    if (stretch.empty())
        return ContainerCut::Empty;
    const QByteArray header = wavHeader(*layout, stretch.length);
    if (header.isEmpty() || !out.write(header.constData(), header.size())
        || copyRange(source, stretch, out) != CopyResult::Copied)
        return ContainerCut::Failed;
    // A chunk of odd size is followed by a pad byte.
    return written(!(stretch.length & 1) || out.write("", 1));
}

} // namespace

ContainerCut cutContainer(Container container, const ReadFile &source, MarkedSpan span, AtomicFileWriter &out)
{
    // Checked before dispatch, so no path ever writes an empty span.
    if (span.empty())
        return ContainerCut::Empty;
    // The containers the program writes itself; the rest go through their muxer, if they have one.
    if (container == Container::Wav)
        return cutWav(source, span, out);
    if (container == Container::Asf)
        return cutAsf(source, span, out);
    const ContainerFacts &facts = containerFacts(container);
    if (container == Container::Unrecognised || !facts.muxer)
        return ContainerCut::Failed;
    return copyThrough(source, span, facts, out);
}

} // namespace tunora
