/*
 * Decodes a song's whole sound into a loudness overview. Songs of known length 20 s or more are
 * split at their midpoint: each half is decoded on its own thread into its own LoudnessEnvelope,
 * then the second is merged into the first. If either half's result is not Done, or the work is
 * cancelled, there is no overview; the same holds when no blocks were filled.
 */
#include "overviewreading.h"

#include "loudnessenvelope.h"

#include "formats/container.h"
#include "formats/containerfacts.h"
#include "platform/files/fileio.h"
#include "streamcopy/streamdecode.h"

#include <thread>

namespace tunora {

namespace {

// Below this a second thread costs more than it saves.
constexpr double kShortestSplitSeconds = 20;

struct Stretch {
    double start = 0;
    double end = -1;
    LoudnessEnvelope envelope;
    StreamDecode result = StreamDecode::Failed;
};

void decodeStretch(const ReadFile &file, const char *demuxer, Stretch &stretch, const std::atomic<bool> &cancelled)
{
    stretch.result = streamDecode(file, stretch.start, stretch.end, demuxer, [&](const DecodedSamples &samples) {
        stretch.envelope.add(samples);
        return !cancelled.load(std::memory_order_relaxed);
    });
}

} // namespace

std::optional<SongOverview> readOverview(const FilePath &path, double knownSeconds, const std::atomic<bool> &cancelled)
{
    const ReadFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    const char *demuxer = demuxerOf(detectContainer(file));
    Stretch first;
    // An unknown or zero length also lands here: the whole song is decoded on one thread.
    if (knownSeconds < kShortestSplitSeconds) {
        decodeStretch(file, demuxer, first, cancelled);
    } else {
        // Positioned reads share the file between the threads.
        Stretch second;
        // For 180 s: [0, 90) here and [90, end) there.
        first.end = second.start = knownSeconds / 2;
        std::thread other([&] { decodeStretch(file, demuxer, second, cancelled); });
        decodeStretch(file, demuxer, first, cancelled);
        // The join must come before the merge, since the other thread writes `second` until it
        // returns.
        other.join();
        // Either half failing discards the overview, not just the first.
        if (second.result != StreamDecode::Done)
            first.result = second.result;
        first.envelope.merge(second.envelope);
    }
    if (first.result != StreamDecode::Done || cancelled.load())
        return std::nullopt;
    SongOverview overview = first.envelope.overview();
    if (overview.levels.empty())
        return std::nullopt;
    return overview;
}

} // namespace tunora
