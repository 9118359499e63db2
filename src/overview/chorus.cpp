#include "chorus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tunora {

namespace {

// Longer than any song: a time past it is damage, and would make the slots huge.
constexpr double kMostSeconds = 24 * 3600.0;
// The search compares frames this long, or longer for a song of more than kMostFrames of them,
// so that its work and memory stay bounded (a frame pair costs a float).
constexpr double kFrameSeconds = 0.5;
constexpr size_t kMostFrames = 1200;
// Which transposition a stretch repeats in is judged over this much of it, not frame by frame:
// one of twelve always fits a single frame well.
constexpr double kTranspositionSeconds = 4;
// A transposed repeat must fit this much better than an exact one to count as transposed.
constexpr float kTransposedPenalty = 0.05f;
// Frame pairs at least this alike count as a repeat: the threshold is the larger of this and
// a little over what most pairs of the song reach, so a song alike all through (one chord
// held, noise) has no stretch that stands out.
constexpr float kLeastRepeat = 0.5f;
constexpr double kUsualPairs = 0.8;
constexpr float kAboveUsual = 0.05f;
// The best stretch must beat the threshold by this much per frame over one repeat at least;
// else nothing repeats and the loudest stretch is taken.
constexpr double kLeastMargin = 0.12;

using Chroma = std::array<float, 12>;

// The song's chroma per frame of `frameSeconds`: amplitudes, less their mean, scaled to unit
// length, so that two frames' product is their correlation; zero where the song is silent.
std::vector<Chroma> analysisFrames(const ChromaTrack &track, double frameSeconds, size_t frames)
{
    std::vector<std::array<double, 12>> sums(frames, std::array<double, 12>{});
    std::vector<int> counts(frames, 0);
    for (size_t s = 0; s < track.slots(); ++s) {
        if (track.count(s) == 0)
            continue;
        const auto f = size_t((double(s) + 0.5) * ChromaTrack::kSlotSeconds / frameSeconds);
        if (f >= frames)
            break;
        for (int b = 0; b < 12; ++b)
            sums[f][size_t(b)] += track.energy(s)[size_t(b)];
        counts[f] += track.count(s);
    }
    // A frame no window fell in (where decoded stretches meet) takes the one before.
    for (size_t f = 1; f < frames; ++f) {
        if (counts[f] == 0 && counts[f - 1] > 0) {
            sums[f] = sums[f - 1];
            counts[f] = counts[f - 1];
        }
    }
    std::vector<double> totals(frames, 0);
    for (size_t f = 0; f < frames; ++f) {
        if (counts[f] > 0)
            for (double &e : sums[f])
                totals[f] += (e = std::sqrt(std::max(0.0, e) / counts[f]));
    }
    std::vector<double> sorted;
    for (double t : totals)
        if (t > 0)
            sorted.push_back(t);
    double quiet = 0;
    if (!sorted.empty()) {
        std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 2), sorted.end());
        quiet = sorted[sorted.size() / 2] * 1e-3;
    }
    std::vector<Chroma> chroma(frames, Chroma{});
    for (size_t f = 0; f < frames; ++f) {
        if (!(totals[f] > quiet) || !std::isfinite(totals[f]))
            continue;
        const double mean = totals[f] / 12;
        double norm = 0;
        for (double e : sums[f])
            norm += (e - mean) * (e - mean);
        if (!(norm > 0))
            continue;
        norm = std::sqrt(norm);
        for (int b = 0; b < 12; ++b)
            chroma[f][size_t(b)] = float((sums[f][size_t(b)] - mean) / norm);
    }
    return chroma;
}

// How alike frame i and frame i + lag are, for every i and every lag from `shortest` on, each
// pair taken in the transposition that fits the stretch around it best; stored lag by lag.
class LagTriangle {
public:
    LagTriangle(const std::vector<Chroma> &chroma, size_t shortest, size_t transpositionFrames)
        : m_frames(chroma.size()), m_shortest(shortest)
    {
        m_offsets.assign(m_frames + 1, 0);
        size_t total = 0;
        for (size_t lag = m_shortest; lag < m_frames; ++lag) {
            m_offsets[lag] = total;
            total += m_frames - lag + 1; // one more for the prefix sums
        }
        m_values.assign(total, 0.0f);
        std::array<std::vector<float>, 12> shifted;
        std::array<std::vector<float>, 12> running;
        const size_t half = transpositionFrames / 2;
        for (size_t lag = m_shortest; lag < m_frames; ++lag) {
            const size_t n = m_frames - lag;
            for (int s = 0; s < 12; ++s) {
                shifted[size_t(s)].resize(n);
                running[size_t(s)].assign(n + 1, 0.0f);
            }
            for (size_t i = 0; i < n; ++i) {
                const Chroma &x = chroma[i];
                const Chroma &y = chroma[i + lag];
                for (int s = 0; s < 12; ++s) {
                    float dot = 0;
                    for (int b = 0; b < 12; ++b)
                        dot += x[size_t(b)] * y[size_t((b + s) % 12)];
                    shifted[size_t(s)][i] = dot;
                    running[size_t(s)][i + 1] = running[size_t(s)][i] + dot;
                }
            }
            float *row = m_values.data() + m_offsets[lag];
            for (size_t i = 0; i < n; ++i) {
                const size_t from = i > half ? i - half : 0;
                const size_t to = std::min(n, i + half + 1);
                int best = 0;
                float bestFit = -1e30f;
                for (int s = 0; s < 12; ++s) {
                    const float fit = running[size_t(s)][to] - running[size_t(s)][from] - (s ? kTransposedPenalty * float(to - from) : 0.0f);
                    if (fit > bestFit) {
                        bestFit = fit;
                        best = s;
                    }
                }
                row[i] = shifted[size_t(best)][i];
            }
        }
    }

    // The value at or above which a quantile `q` of the pairs lies below.
    float quantile(double q) const
    {
        std::vector<float> sample;
        const size_t stride = std::max<size_t>(1, m_values.size() / 200'000);
        for (size_t lag = m_shortest; lag < m_frames; ++lag)
            for (size_t i = 0; i < m_frames - lag; i += stride)
                sample.push_back(m_values[m_offsets[lag] + i]);
        if (sample.empty())
            return 0;
        const auto at = sample.begin() + ptrdiff_t(double(sample.size() - 1) * q);
        std::nth_element(sample.begin(), at, sample.end());
        return *at;
    }

    // Each lag's row becomes the running sums of its values less `threshold`, so a stretch's
    // excess over it is one difference.
    void toRunningExcess(float threshold)
    {
        m_mostExcess.assign(m_frames, 0.0f);
        for (size_t lag = m_shortest; lag < m_frames; ++lag) {
            float *row = m_values.data() + m_offsets[lag];
            const size_t n = m_frames - lag;
            float sum = 0;
            for (size_t i = 0; i < n; ++i) {
                const float v = row[i] - threshold;
                m_mostExcess[lag] = std::max(m_mostExcess[lag], v);
                row[i] = sum;
                sum += v;
            }
            row[n] = sum;
        }
    }

    // After toRunningExcess: the most a single pair at `lag` lies above the threshold, 0 when
    // none does; what a stretch at that lag gains at most per frame it grows.
    float mostExcess(size_t lag) const { return m_mostExcess[lag]; }

    // After toRunningExcess: the sum over frames [i, i + length) of how far each pair (k, k + lag)
    // lies above the threshold.
    const float *running(size_t lag) const { return m_values.data() + m_offsets[lag]; }

private:
    size_t m_frames;
    size_t m_shortest;
    std::vector<size_t> m_offsets;
    std::vector<float> m_values;
    std::vector<float> m_mostExcess;
};

struct Found {
    double score = 0;
    size_t start = 0;
    size_t length = 0;
    std::vector<size_t> repeats; // where the stretch repeats
};

// The stretch whose repeats elsewhere in the song, none overlapping another or the stretch,
// add up to the most frames above the threshold. Running past a section's end into what does
// not repeat with it lowers the sum, so the best stretch keeps to the section.
Found mostRepeated(const LagTriangle &lags, size_t frames, size_t shortest, size_t longest)
{
    Found best;
    struct Repeat {
        float excess;
        size_t at;
    };
    std::vector<std::vector<Repeat>> repeats(longest + 1);
    std::vector<size_t> taken;
    for (size_t a = 0; a + shortest <= frames; ++a) {
        const size_t most = std::min(longest, frames - a);
        for (size_t length = shortest; length <= most; ++length)
            repeats[length].clear();
        for (size_t j = 0; j + shortest <= frames; ++j) {
            const size_t lag = j > a ? j - a : a - j;
            if (lag < shortest)
                continue;
            const size_t first = std::min(a, j);
            const float *run = lags.running(lag);
            const size_t upTo = std::min({most, lag, frames - j});
            // Once even the best pairs of this lag cannot bring the sum above 0 by the
            // longest length, no longer stretch here counts.
            const float gain = lags.mostExcess(lag);
            for (size_t length = shortest; length <= upTo; ++length) {
                const float excess = run[first + length] - run[first];
                if (excess > 0)
                    repeats[length].push_back({excess, j});
                else if (excess + gain * float(upTo - length) <= 0)
                    break;
            }
        }
        for (size_t length = shortest; length <= most; ++length) {
            std::vector<Repeat> &r = repeats[length];
            if (r.empty())
                continue;
            std::sort(r.begin(), r.end(), [](const Repeat &x, const Repeat &y) { return x.excess > y.excess; });
            if (r.front().excess < kLeastMargin * double(length))
                continue;
            double score = 0;
            taken.clear();
            for (const Repeat &repeat : r) {
                const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](size_t t) {
                    return (t > repeat.at ? t - repeat.at : repeat.at - t) < length;
                });
                if (overlaps)
                    continue;
                taken.push_back(repeat.at);
                score += repeat.excess;
            }
            if (score > best.score)
                best = {score, a, length, taken};
        }
    }
    return best;
}

// A section longer than the longest suggestion fits it at many starts, all alike: the stretch
// moves back, its repeats with it, for as long as the frame before it still repeats before
// theirs, so that it starts where the section does.
void startWithTheSection(const LagTriangle &lags, Found &found)
{
    while (found.start > 0 && !found.repeats.empty()) {
        double excess = 0;
        for (const size_t at : found.repeats) {
            if (at == 0)
                return;
            const size_t lag = at > found.start ? at - found.start : found.start - at;
            const size_t first = std::min(at, found.start) - 1;
            excess += double(lags.running(lag)[first + 1] - lags.running(lag)[first]);
        }
        if (excess <= 0)
            return;
        --found.start;
        for (size_t &at : found.repeats)
            --at;
    }
}

// [start, start + length) moved inside the song, its ends on MP3 frames.
SongStretch placed(double start, double length, double songSeconds, int sampleRate)
{
    if (songSeconds <= kShortestSuggestion)
        return {0, songSeconds};
    length = std::clamp(length, kShortestSuggestion, std::min(kLongestSuggestion, songSeconds));
    const double frame = sampleRate >= kMp3FrameSamples ? double(kMp3FrameSamples) / sampleRate : 0;
    if (frame > 0) {
        double frames = std::ceil(length / frame - 1e-9);
        if (frames * frame > kLongestSuggestion)
            frames = std::floor(kLongestSuggestion / frame);
        if (frames * frame > songSeconds)
            frames = std::floor(songSeconds / frame);
        if (frames * frame < kShortestSuggestion)
            return {0, songSeconds};
        length = frames * frame;
        start = std::round(start / frame) * frame;
        if (start + length > songSeconds)
            start = std::floor((songSeconds - length) / frame) * frame;
    } else if (start + length > songSeconds) {
        start = songSeconds - length;
    }
    start = std::max(0.0, start);
    return {start, std::min(songSeconds, start + length)};
}

// The loudest kLoudestSuggestion seconds of the song by its loudness blocks.
double loudestStart(const std::vector<float> &levels, double songSeconds)
{
    const auto blocks = std::min(levels.size(), size_t(std::ceil(songSeconds / SongOverview::kBlockSeconds)));
    const auto window = std::min(blocks, size_t(std::lround(kLoudestSuggestion / SongOverview::kBlockSeconds)));
    if (window == 0)
        return 0;
    double sum = 0;
    for (size_t b = 0; b < window; ++b)
        sum += double(levels[b]) * levels[b];
    double best = sum;
    size_t bestStart = 0;
    for (size_t b = window; b < blocks; ++b) {
        sum += double(levels[b]) * levels[b] - double(levels[b - window]) * levels[b - window];
        if (sum > best + 1e-9) {
            best = sum;
            bestStart = b - window + 1;
        }
    }
    return double(bestStart) * SongOverview::kBlockSeconds;
}

} // namespace

void ChromaTrack::grow(size_t slots)
{
    if (slots > m_counts.size()) {
        m_energy.resize(slots, std::array<float, 12>{});
        m_counts.resize(slots, 0);
    }
}

void ChromaTrack::add(double seconds, const float *pitchClasses)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMostSeconds)
        return;
    for (int b = 0; b < 12; ++b)
        if (!std::isfinite(pitchClasses[b]) || pitchClasses[b] < 0)
            return;
    const auto slot = size_t(seconds / kSlotSeconds);
    grow(slot + 1);
    for (int b = 0; b < 12; ++b)
        m_energy[slot][size_t(b)] += pitchClasses[b];
    ++m_counts[slot];
}

void ChromaTrack::merge(const ChromaTrack &other)
{
    grow(other.slots());
    for (size_t s = 0; s < other.slots(); ++s) {
        for (int b = 0; b < 12; ++b)
            m_energy[s][size_t(b)] += other.m_energy[s][size_t(b)];
        m_counts[s] += other.m_counts[s];
    }
}

std::optional<SongStretch> suggestStretch(const ChromaTrack &chroma, const std::vector<float> &levels,
                                          double songSeconds, int sampleRate)
{
    if (!std::isfinite(songSeconds) || songSeconds <= 0)
        return std::nullopt;
    songSeconds = std::min(songSeconds, kMostSeconds);
    const double frameSeconds = std::max(kFrameSeconds, songSeconds / double(kMostFrames));
    const auto frames = size_t(std::ceil(songSeconds / frameSeconds));
    const auto shortest = size_t(std::ceil(kShortestSuggestion / frameSeconds));
    const auto longest = size_t(std::floor(kLongestSuggestion / frameSeconds));
    // A stretch and one repeat of it need twice the shortest length.
    if (frames >= 2 * shortest) {
        const std::vector<Chroma> analysed = analysisFrames(chroma, frameSeconds, frames);
        LagTriangle lags(analysed, shortest,
                         std::max<size_t>(1, size_t(std::lround(kTranspositionSeconds / frameSeconds))));
        const float threshold = std::max(kLeastRepeat, lags.quantile(kUsualPairs) + kAboveUsual);
        lags.toRunningExcess(threshold);
        Found found = mostRepeated(lags, frames, shortest, longest);
        if (found.length == longest)
            startWithTheSection(lags, found);
        if (found.length > 0)
            return placed(double(found.start) * frameSeconds, double(found.length) * frameSeconds, songSeconds,
                          sampleRate);
    }
    return placed(loudestStart(levels, songSeconds), kLoudestSuggestion, songSeconds, sampleRate);
}

} // namespace tunora
