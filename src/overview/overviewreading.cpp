#include "overviewreading.h"

#include "chorus.h"
#include "loudnessenvelope.h"

#include "formats/container.h"
#include "formats/containerfacts.h"
#include "platform/files/fileio.h"
#include "streamcopy/streamdecode.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace tunora {

namespace {

// Below this a second thread costs more than it saves.
constexpr double kShortestSplitSeconds = 20;

struct Stretch {
    double start = 0;
    double end = -1;
    LoudnessEnvelope envelope;
    ChromaTrack chroma;
    double decodedEnd = 0; // where the last sample handed over ends
    int sampleRate = 0;
    StreamDecode result = StreamDecode::Failed;
};

void decodeStretch(const ReadFile &file, const char *demuxer, Stretch &stretch, const std::atomic<bool> &cancelled)
{
    const auto sound = [&](const DecodedSamples &samples) {
        stretch.envelope.add(samples);
        if (samples.sampleRate > 0 && samples.frames > 0) {
            stretch.sampleRate = samples.sampleRate;
            const double end = samples.firstSecond + double(samples.frames) / samples.sampleRate;
            if (std::isfinite(end))
                stretch.decodedEnd = std::max(stretch.decodedEnd, end);
        }
        return !cancelled.load(std::memory_order_relaxed);
    };
    const auto chroma = [&](double seconds, const float *pitchClasses) {
        stretch.chroma.add(seconds, pitchClasses);
        return true;
    };
    stretch.result = streamDecode(file, stretch.start, stretch.end, demuxer, sound, chroma);
}

} // namespace

std::optional<SongOverview> readOverview(const FilePath &path, double knownSeconds, const std::atomic<bool> &cancelled)
{
    const ReadFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    const char *demuxer = demuxerOf(detectContainer(file));
    Stretch first;
    if (knownSeconds < kShortestSplitSeconds) {
        decodeStretch(file, demuxer, first, cancelled);
    } else {
        // Positioned reads share the file between the threads.
        Stretch second;
        first.end = second.start = knownSeconds / 2;
        std::thread other([&] { decodeStretch(file, demuxer, second, cancelled); });
        decodeStretch(file, demuxer, first, cancelled);
        other.join();
        if (second.result != StreamDecode::Done)
            first.result = second.result;
        first.envelope.merge(second.envelope);
        first.chroma.merge(second.chroma);
        first.decodedEnd = std::max(first.decodedEnd, second.decodedEnd);
        if (second.sampleRate > 0)
            first.sampleRate = second.sampleRate;
    }
    if (first.result != StreamDecode::Done || cancelled.load())
        return std::nullopt;
    SongOverview overview = first.envelope.overview();
    if (overview.levels.empty())
        return std::nullopt;
    overview.suggestion = suggestStretch(first.chroma, overview.levels, first.decodedEnd, first.sampleRate);
    return overview;
}

} // namespace tunora
