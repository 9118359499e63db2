/*
 * Turns marked song-list rows into ringtone files. cutOneShaped opens the song and detects its
 * container. A recognised container is cut as that container; otherwise the located segment is
 * copied, with an MPEG info frame first when it goes by frames. Either way the output goes to a
 * work-directory AtomicFileWriter, has the effects applied, is committed and is then moved to the
 * program directory. cutAll runs this over every row, bottom row first, and keeps a tally.
 */
#include "cutting/cutengine.h"

#include "cutting/containercut.h"
#include "cutting/rowsegment.h"
#include "cutting/songfile.h"
#include "effects/shapeoutput.h"
#include "formats/container.h"
#include "formats/containerfacts.h"
#include "formats/mpeg/xingframe.h"

#include <ranges>

namespace tunora {

namespace {

CutOutcome commitCut(const SongRow &row, AtomicFileWriter &out, const OutputDirs &dirs)
{
    // A failed commit means nothing is kept. A failed move still counts as a written cut, left in
    // the work directory.
    if (!out.commit())
        return CutOutcome::WriteFailed;
    return moveToProgramDir(dirs, ringtoneFileName(row.name)) ? CutOutcome::Written : CutOutcome::WrittenInWorkDir;
}

// A VBR cut says how long it is: without an info frame a player takes the length of the
// whole ringtone from its first frame's bit rate.
bool writeInfoFrame(const MpegSegment &segment, const SegmentWriting &writing, AtomicFileWriter &out)
{
    // The first frame's header is the model for the info frame's header.
    const std::optional<MpegHeader> model = parseMpegHeader(segment.frames.front().header);
    const QByteArray info = model ? xingFrame(*model, writtenLengths(segment, writing)) : QByteArray();
    return out.write(info.constData(), info.size());
}

CutOutcome cutUnrecognised(const SongRow &row, ReadFile source, const OutputDirs &dirs, const RingtoneEffects &effects,
                           EffectsApplied &applied)
{
    const RowSegment segment = locateRowSegment(std::move(source), row, SegmentUse::Cut);
    if (segment.empty())
        return CutOutcome::Nothing;
    AtomicFileWriter out(workPath(dirs, ringtoneFileName(row.name)));
    // planWriting works on a list of segments; the single result here is the first.
    const SegmentWriting writing = segment.byFrames ? planWriting({&segment.mpeg}).front() : SegmentWriting{};
    if (segment.byFrames && !writeInfoFrame(segment.mpeg, writing, out))
        return CutOutcome::WriteFailed;
    if (copyRowSegment(segment, writing, out) != CopyResult::Copied)
        return CutOutcome::WriteFailed;
    // Effects shape the written bytes before commit; `applied` reports what they did.
    applied = shapeOutput(out, containerFacts(Container::Unrecognised).output, effects);
    return commitCut(row, out, dirs);
}

CutOutcome cutAsContainer(const SongRow &row, Container container, const ReadFile &source, const OutputDirs &dirs,
                          const RingtoneEffects &effects, EffectsApplied &applied)
{
    // An uncommitted output is removed when `out` goes, so nothing is left of a failed cut.
    AtomicFileWriter out(workPath(dirs, ringtoneFileName(row.name)));
    switch (cutContainer(container, source, markedSpanOf(row), out)) {
    case ContainerCut::Empty:
        return CutOutcome::Nothing;
    case ContainerCut::Failed:
        // Failed with the writer still in order means the container itself couldn't be cut.
        // Otherwise the write failed.
        return out.ok() ? CutOutcome::CannotCut : CutOutcome::WriteFailed;
    case ContainerCut::StreamCopyUnavailable:
        return CutOutcome::StreamCopyUnavailable;
    case ContainerCut::Written:
        break;
    }
    applied = shapeOutput(out, containerFacts(container).output, effects);
    return commitCut(row, out, dirs);
}

} // namespace

ShapedCut cutOneShaped(const FilePath &songFolder, const SongRow &row, const OutputDirs &dirs,
                       const RingtoneEffects &effects)
{
    ReadFile source = openSong(songFolder / row.name);
    const Container container = detectContainer(source);
    ShapedCut cut;
    cut.outcome = container == Container::Unrecognised
        ? cutUnrecognised(row, std::move(source), dirs, effects, cut.effects)
        : cutAsContainer(row, container, source, dirs, effects, cut.effects);
    return cut;
}

CutOutcome cutOne(const FilePath &songFolder, const SongRow &row, const OutputDirs &dirs)
{
    // Runs with no effects and drops the effects report.
    return cutOneShaped(songFolder, row, dirs, {}).outcome;
}

namespace {

void cutInto(CutTally &tally, const FilePath &songFolder, const SongRow &row, const OutputDirs &dirs,
             const RingtoneEffects &effects)
{
    // An unmarked row counts as failed without the song ever being opened.
    if (!isMarked(row)) {
        ++tally.failed;
        return;
    }
    // An empty segment would make an empty file: that is a failure, not a ringtone.
    const CutOutcome outcome = cutOneShaped(songFolder, row, dirs, effects).outcome;
    switch (outcome) {
    case CutOutcome::WrittenInWorkDir:
        ++tally.leftInWorkDir;
        // A cut left in the work directory counts both there and as a success.
        [[fallthrough]];
    case CutOutcome::Written:
        ++tally.succeeded;
        break;
    case CutOutcome::Nothing:
    case CutOutcome::WriteFailed:
    case CutOutcome::CannotCut:
    case CutOutcome::StreamCopyUnavailable:
        ++tally.failed;
        break;
    }
    // The flag stays set once any row hits it.
    tally.streamCopyUnavailable |= outcome == CutOutcome::StreamCopyUnavailable;
}

} // namespace

CutTally cutAll(const FilePath &songFolder, const QList<SongRow> &rowsTopToBottom, const OutputDirs &dirs,
                const RingtoneEffects &effects, const RowProgress &progress)
{
    CutTally tally;
    // Bottom row first: rows A, B, C are cut as C, B, A.
    for (const SongRow &row : rowsTopToBottom | std::views::reverse) {
        cutInto(tally, songFolder, row, dirs, effects);
        if (progress)
            progress(tally.succeeded + tally.failed);
    }
    return tally;
}

} // namespace tunora
