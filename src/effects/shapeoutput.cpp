#include "effects/shapeoutput.h"

#include "effects/aacgain.h"
#include "effects/decodedpeak.h"
#include "effects/flacgain.h"
#include "effects/gainstep.h"
#include "effects/mpeggain.h"
#include "effects/wavgain.h"

#include "platform/files/fileio.h"

#include <cmath>
#include <functional>
#include <limits>

namespace tunora {

namespace {

// Past this a granule's gain would meet its limit: the song is silence, or nearly.
constexpr int kMostSteps = 40;

// Whole steps that bring a decoded peak to between -2.5 and -1 dBFS, never above.
int levelSteps(std::optional<double> peakDb)
{
    if (!peakDb)
        return 0;
    return qBound(-kMostSteps, int(std::floor((kLoudestPeakDb - *peakDb) / kGainStepDb)), kMostSteps);
}

// Fades and level in whole gain steps (MP3, AAC). The fades go first, so the peak is measured
// on what will be heard: a loud first granule that the fade-in takes down does not hold the
// rest down.
bool applyInSteps(QByteArray &bytes, const RingtoneEffects &effects, const char *demuxer,
                  bool (*applyGains)(QByteArray &, const RingtoneEffects &, int))
{
    if (!applyGains(bytes, effects, 0))
        return false;
    if (effects.evenLoudness) {
        const std::vector<double> whole{std::numeric_limits<double>::infinity()};
        const int steps = levelSteps(decodedPeaksDb(bytes, demuxer, whole, 0.0).front());
        if (steps != 0)
            applyGains(bytes, RingtoneEffects{}, steps);
    }
    return true;
}

bool applyMpeg(QByteArray &bytes, const RingtoneEffects &effects, int steps)
{
    return applyMpegGains(bytes, effects, steps);
}

// The gain that brings the output's peak to kTargetPeakDb: none without 响度统一 (the peak is
// then not measured) or for silence.
template <typename PeakOf>
double levelDb(const RingtoneEffects &effects, PeakOf peakDb)
{
    if (!effects.evenLoudness)
        return 0.0;
    const std::optional<double> peak = peakDb();
    return peak ? kTargetPeakDb - *peak : 0.0;
}

std::optional<double> flacPeakDb(const QByteArray &bytes)
{
    const std::vector<double> whole{std::numeric_limits<double>::infinity()};
    return decodedPeaksDb(bytes, demuxerOf(OutputKind::Flac), whole, 0.0).front();
}

bool applyTo(QByteArray &bytes, OutputKind kind, const RingtoneEffects &effects)
{
    switch (kind) {
    case OutputKind::Mpeg:
        return applyInSteps(bytes, effects, demuxerOf(kind), applyMpeg);
    case OutputKind::Aac:
        return applyInSteps(bytes, effects, demuxerOf(kind), applyAacGains);
    case OutputKind::Wav:
        return applyWavGains(bytes, effects, levelDb(effects, [&] { return wavPeakDb(bytes); }));
    case OutputKind::Flac:
        return applyFlacGains(bytes, effects, levelDb(effects, [&] { return flacPeakDb(bytes); }));
    case OutputKind::Other:
        break;
    }
    return false;
}

EffectsApplied rewrite(AtomicFileWriter &out, const std::function<bool(QByteArray &)> &change)
{
    QByteArray bytes;
    // A failed read back leaves the output as written; a failed write shows when it is committed.
    if (!out.readBack(bytes) || !change(bytes))
        return EffectsApplied::NotForThisFile;
    if (out.truncate(0))
        out.write(bytes.constData(), bytes.size());
    return EffectsApplied::Applied;
}

// Each segment of a merge (already faded) to the same peak, measured away from the joints.
void bringToOnePeak(QByteArray &bytes, std::vector<GainSpan> spans)
{
    const std::vector<MpegFrameAt> frames = layer3Frames(bytes);
    if (frames.empty())
        return;
    const double frameSeconds = double(frames.front().header.samplesPerFrame) / frames.front().header.format.sampleRate;
    std::vector<double> ends;
    qint64 counted = 0;
    for (const GainSpan &span : spans) {
        counted += span.frames;
        ends.push_back(double(counted) * frameSeconds);
    }
    ends.back() = std::numeric_limits<double>::infinity();
    const std::vector<std::optional<double>> peaks = decodedPeaksDb(bytes, demuxerOf(OutputKind::Mpeg), ends, kJointFadeSeconds);
    for (size_t i = 0; i < spans.size(); ++i) {
        spans[i].effects = {};
        spans[i].levelSteps = levelSteps(peaks[i]);
    }
    applyMpegGains(bytes, spans);
}

} // namespace

EffectsApplied shapeMerge(AtomicFileWriter &out, const std::vector<qint64> &segmentFrames,
                          const RingtoneEffects &effects)
{
    if (!effects.any())
        return EffectsApplied::None;
    std::vector<GainSpan> spans;
    for (size_t i = 0; i < segmentFrames.size(); ++i) {
        RingtoneEffects own;
        own.fadeIn = i > 0 || effects.fadeIn;
        own.fadeInSeconds = i > 0 ? kJointFadeSeconds : effects.fadeInSeconds;
        own.fadeOut = i + 1 < segmentFrames.size() || effects.fadeOut;
        own.fadeOutSeconds = i + 1 < segmentFrames.size() ? kJointFadeSeconds : effects.fadeOutSeconds;
        spans.push_back({segmentFrames[i], own, 0});
    }
    return rewrite(out, [&](QByteArray &bytes) {
        if (!applyMpegGains(bytes, spans))
            return false;
        if (effects.evenLoudness)
            bringToOnePeak(bytes, spans);
        return true;
    });
}

EffectsApplied shapeOutput(AtomicFileWriter &out, OutputKind kind, const RingtoneEffects &effects)
{
    if (!effects.any())
        return EffectsApplied::None;
    if (kind == OutputKind::Other)
        return EffectsApplied::NotForThisFile;
    return rewrite(out, [&](QByteArray &bytes) { return applyTo(bytes, kind, effects); });
}

} // namespace tunora
