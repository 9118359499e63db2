// The suggested stretch on what no song should hold: decoded garbage (arbitrary samples at an
// arbitrary rate, through the module's chroma frames), long silence, chroma frames and
// loudness blocks made up outright (any time, any value, any song length), and songs cut short
// (arbitrary bytes through the decoding entry). The suggestion always lies inside the song,
// 15-40 s long unless the song is shorter, or there is none for a song with no length.
//
// Input: the first byte picks the case (its low two bits) and a sample rate or format; the
// rest is the case's material.

#include "fuzzcheck.h"

#include "streamcopy/chromalibav.h"
#include "streamcopy/streamcopylibav.h"
#include "streamcopy/streamdecode.h"
#include "overview/chorus.h"
#include "overview/loudnessenvelope.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

using namespace tunora;
using namespace tunora::fuzz;

namespace {

const int kRates[] = {8000, 11025, 22050, 44100, 48000, 96000, 1, 1151};
const char *const kDemuxers[] = {"mp3", "wav", "asf", "flac", "ogg", "mov"};

struct Gathered {
    ChromaTrack chroma;
    LoudnessEnvelope envelope;
    double end = 0;
    int rate = 0;
};

int addChroma(void *context, double seconds, const float *classes)
{
    check(std::isfinite(seconds), "a chroma frame has a time");
    for (int b = 0; b < 12; ++b)
        check(std::isfinite(classes[b]) && classes[b] >= 0, "chroma energies are finite and not negative");
    static_cast<Gathered *>(context)->chroma.add(seconds, classes);
    return 0;
}

int addSamples(void *context, double first, const float *interleaved, int64_t frames, int channels, int rate)
{
    auto *g = static_cast<Gathered *>(context);
    g->envelope.add({first, interleaved, frames, channels, rate});
    g->end = std::max(g->end, first + double(frames) / rate);
    g->rate = rate;
    return 0;
}

void checkSuggestion(const Gathered &g, double songSeconds, int rate)
{
    const SongOverview overview = g.envelope.overview();
    const std::optional<SongStretch> s = suggestStretch(g.chroma, overview.levels, songSeconds, rate);
    if (!(songSeconds > 0) || !std::isfinite(songSeconds)) {
        check(!s, "no suggestion for a song with no length");
        return;
    }
    check(s.has_value(), "a suggestion for a song with a length");
    check(s->start >= 0 && s->start <= s->end && s->end <= songSeconds + 1e-9, "the suggestion lies inside the song",
          QStringLiteral("%1-%2 of %3").arg(s->start).arg(s->end).arg(songSeconds));
    const double length = s->end - s->start;
    if (songSeconds >= kShortestSuggestion + 0.1)
        check(length >= kShortestSuggestion - 1e-6 && length <= kLongestSuggestion + 1e-6,
              "15-40 s in a song long enough", QStringLiteral("%1 s").arg(length));
    else
        check(s->start == 0 && s->end == songSeconds, "a short song whole");
}

template <typename T>
T take(const uint8_t *&data, size_t &size)
{
    T v{};
    if (size >= sizeof(T)) {
        std::memcpy(&v, data, sizeof(T));
        data += sizeof(T);
        size -= sizeof(T);
    }
    return v;
}

int64_t readBytes(void *context, int64_t offset, void *buffer, int64_t count)
{
    const auto *bytes = static_cast<const std::vector<uint8_t> *>(context);
    if (offset < 0 || count < 0)
        return -1;
    const int64_t n = offset >= int64_t(bytes->size()) ? 0 : std::min(count, int64_t(bytes->size()) - offset);
    if (n > 0)
        std::memcpy(buffer, bytes->data() + offset, size_t(n));
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    Gathered g;
    switch (pick & 3) {
    case 0: {
        // Garbage samples in pieces of arbitrary size and channels, the times following on
        // or jumping, through the module's chroma frames.
        const int rate = kRates[(pick >> 2) & 7];
        ChromaFrames frames(addChroma, &g);
        double at = 0;
        std::vector<float> piece;
        while (size >= 4) {
            const int channels = 1 + take<uint8_t>(data, size) % 6;
            const int count = 1 + take<uint8_t>(data, size) * 37;
            const uint8_t jump = take<uint8_t>(data, size);
            if (jump > 250)
                at += (jump - 250) * 3.7 - 5; // a jump, sometimes back
            piece.assign(size_t(count * channels), 0.0f);
            for (float &v : piece)
                v = float(take<int8_t>(data, size)) / 128.0f;
            frames.add(at, piece.data(), count, channels, rate);
            addSamples(&g, std::max(0.0, at), piece.data(), count, channels, rate);
            at += double(count) / rate;
        }
        checkSuggestion(g, g.end, rate);
        break;
    }
    case 1: {
        // Silence, up to 12 minutes, with loudness blocks and chroma frames of nothing.
        const double seconds = double(take<uint16_t>(data, size)) * 0.011;
        const float zero[12] = {};
        for (double t = 0; t < seconds; t += ChromaTrack::kSlotSeconds)
            g.chroma.add(t, zero);
        const std::vector<float> silent(1152 * 4, 0.0f);
        for (double t = 0; t < seconds; t += 1152 * 4 / 8000.0)
            addSamples(&g, t, silent.data(), 1152 * 4, 1, 8000);
        checkSuggestion(g, seconds, kRates[(pick >> 2) & 7]);
        break;
    }
    case 2: {
        // Chroma frames and a song length made up outright.
        const double seconds = double(take<float>(data, size));
        while (size >= 4 + 12) {
            const double t = double(take<float>(data, size));
            float classes[12];
            for (float &c : classes)
                c = take<float>(data, size);
            g.chroma.add(t, classes);
        }
        std::vector<float> level(64, 0.3f);
        if (std::isfinite(seconds) && seconds > 0 && seconds < 4000)
            addSamples(&g, 0, level.data(), 64, 1, std::max(1, int(64 / std::max(seconds, 0.01))));
        checkSuggestion(g, std::min(seconds, 7200.0), kRates[(pick >> 2) & 7]);
        break;
    }
    default: {
        // A song cut short, or any bytes, through the decoding entry.
        const std::vector<uint8_t> bytes(data, data + size);
        const tunora_stream_decode_job job{
            {const_cast<std::vector<uint8_t> *>(&bytes), int64_t(bytes.size()), readBytes},
            kDemuxers[((pick >> 2) & 7) % 6], 0, -1, &g, addSamples, addChroma,
        };
        const int result = decodeThroughLibav(job);
        check(result == TUNORA_STREAM_DECODE_DONE || result == TUNORA_STREAM_DECODE_FAILED, "done or failed");
        if (result == TUNORA_STREAM_DECODE_DONE && g.end > 0)
            checkSuggestion(g, g.end, g.rate);
        break;
    }
    }
    return 0;
}
