/*
 * The FLAC file goes to the stream-copy module's gain job, which asks gainOf for each sample
 * frame's factor and writes the re-encoded file into a separate buffer.
 */
#include "effects/flacgain.h"

#include "effects/fadecurve.h"
#include "streamcopy/streamcopy.h"
#include "streamcopy/streamcopyentry.h"
#include "streamcopy/streamdecode.h"

namespace tunora {

namespace {

struct GainCurve {
    const RingtoneEffects &effects;
    double levelDb;
};

// Module callback: context is the GainCurve on applyFlacGains' stack, which outlives the job.
double gainOf(void *context, int64_t frame, int64_t frames, int sampleRate) noexcept
{
    const auto *curve = static_cast<const GainCurve *>(context);
    return sampleFrameGain(curve->effects, curve->levelDb, frame, frames, sampleRate);
}

} // namespace

bool applyFlacGains(QByteArray &file, const RingtoneEffects &effects, double levelDb)
{
    const StreamCopyEntry &entry = streamCopyEntry();
    if (!entry.flacGain)
        return false;
    GainCurve curve{effects, levelDb};
    QByteArray written;
    const tunora_flac_gain_job job{byteSource(file), byteSink(written), &curve, gainOf};
    if (entry.flacGain(&job) != TUNORA_FLAC_GAIN_WRITTEN)
        return false;
    // The file is replaced only once the job reports it written.
    file = std::move(written);
    return true;
}

} // namespace tunora
