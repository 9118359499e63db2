/*
 * Each row's song is taken either as whole MPEG frames or as a proportional byte range, and copied
 * the matching way.
 */
#include "cutting/rowsegment.h"

#include "formats/mpeg/audiobounds.h"
#include "formats/mpeg/mpegframecopy.h"

#include <utility>

namespace tunora {

std::optional<MpegFormat> RowSegment::format() const
{
    // A file with no MPEG stream has no format, so in a merge it matches only another such
    // segment.
    if (mpeg.kind == MpegSegment::Kind::NotMpeg)
        return std::nullopt;
    return mpeg.format;
}

RowSegment locateRowSegment(ReadFile file, const SongRow &row, SegmentUse use)
{
    RowSegment segment{std::move(file), false, {}, {}};
    const AudioBounds audio = findAudioBounds(segment.file);
    segment.mpeg = locateMpegSegment(segment.file, audio, row, use);
    // A constant bit rate song is cut as a byte slice but merged as frames, so a merge joins on
    // frame edges.
    segment.byFrames = segment.mpeg.kind == MpegSegment::Kind::VariableRate
        || (segment.mpeg.kind == MpegSegment::Kind::ConstantRate && use == SegmentUse::Merge);
    if (!segment.byFrames)
        segment.range = segmentOf(row, audio);
    return segment;
}

CopyResult copyRowSegment(const RowSegment &segment, const SegmentWriting &writing, AtomicFileWriter &out)
{
    if (segment.byFrames)
        return copyFrames(segment.file, segment.mpeg, writing, out);
    return copyRange(segment.file, segment.range, out);
}

} // namespace tunora
