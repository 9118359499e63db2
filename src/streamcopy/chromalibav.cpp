/*
 * Turns interleaved float audio into frames of 12 pitch-class energies. Samples are mixed to mono
 * and averaged over an integer step that brings the rate near 11025 Hz. They are collected into
 * windows of kWindow samples that slide by m_hop, weighted with a Hann curve and run through
 * libavutil's real transform. Each bin's energy is split between its two nearest pitch classes,
 * and each frame goes to the callback with its centre time. add() restarts through start() when
 * the rate changes or a piece does not follow on in time. It stops at a setup failure or at the
 * first non-zero callback result.
 */
#include "streamcopy/chromalibav.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tunora {

namespace {

constexpr double kThinnedRate = 11025;
// Only bins within this band feed the pitch classes.
constexpr double kLowestHz = 100;
constexpr double kHighestHz = 2000;
// How far a piece's start may stray from where the one before ended and still follow on.
constexpr double kFollowsOn = 0.001;

} // namespace

ChromaFrames::ChromaFrames(int (*chroma)(void *, double, const float *), void *context)
    : m_chroma(chroma), m_context(context)
{
}

ChromaFrames::~ChromaFrames()
{
    av_tx_uninit(&m_tx);
    av_free(m_in);
    av_free(m_out);
}

bool ChromaFrames::start(double firstSeconds, int rate)
{
    if (!m_tx) {
        const float scale = 1.0f;
        // A scale of 1 leaves the output unnormalised. The output holds kWindow / 2 + 1 complex
        // values, hence kWindow + 2 floats.
        if (av_tx_init(&m_tx, &m_transform, AV_TX_FLOAT_RDFT, 0, kWindow, &scale, 0) < 0)
            return false;
        m_in = static_cast<float *>(av_malloc(sizeof(float) * kWindow));
        m_out = static_cast<float *>(av_malloc(sizeof(float) * (kWindow + 2)));
        if (!m_in || !m_out)
            return false;
        m_hann.resize(kWindow);
        // A periodic Hann weight: 0 at the window's first sample and 1 at its middle.
        for (int i = 0; i < kWindow; ++i)
            m_hann[size_t(i)] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kWindow));
    }
    if (rate != m_rate) {
        m_rate = rate;
        // At 44100 Hz the step is 4 and the thinned rate 11025 Hz. At 48000 Hz it is 4 and 12000
        // Hz. Below 11025 Hz the step stays 1.
        m_step = std::max(1, int(rate / kThinnedRate));
        const double thinned = double(rate) / m_step;
        // The hop is the thinned rate times TUNORA_CHROMA_HOP_SECONDS, rounded and kept between 1
        // and kWindow.
        m_hop = std::clamp(int(std::lround(thinned * TUNORA_CHROMA_HOP_SECONDS)), 1, kWindow);
        m_pitchClass.assign(kWindow / 2 + 1, -1);
        m_upper.assign(kWindow / 2 + 1, 0.0f);
        // Keeps the band below the thinned rate's half. At 12000 Hz the cap is 5400 Hz, so 2000 Hz
        // applies.
        const double highest = std::min(kHighestHz, 0.45 * thinned);
        for (int k = 1; k <= kWindow / 2; ++k) {
            const double hz = k * thinned / kWindow;
            if (hz < kLowestHz || hz > highest)
                continue;
            // 440 Hz gives 69, pitch class 9 and an upper share of 0. The double modulo keeps the
            // class within 0 to 11 even for a negative value.
            const double midi = 69 + 12 * std::log2(hz / 440);
            const double below = std::floor(midi);
            m_pitchClass[size_t(k)] = int8_t(((long(below) % 12) + 12) % 12);
            m_upper[size_t(k)] = float(midi - below);
        }
    }
    m_origin = firstSeconds;
    m_expected = firstSeconds;
    m_taken = 0;
    m_sum = 0;
    m_summed = 0;
    m_buffer.clear();
    m_bufferStart = 0;
    return true;
}

bool ChromaFrames::emit()
{
    for (int i = 0; i < kWindow; ++i)
        m_in[i] = m_buffer[size_t(i)] * m_hann[size_t(i)];
    m_transform(m_tx, m_out, m_in, sizeof(float) * 2);
    float classes[12] = {};
    for (int k = 1; k <= kWindow / 2; ++k) {
        const int pc = m_pitchClass[size_t(k)];
        if (pc < 0)
            continue;
        const float energy = m_out[2 * k] * m_out[2 * k] + m_out[2 * k + 1] * m_out[2 * k + 1];
        const float upper = m_upper[size_t(k)];
        // A bin at 69.25 gives 0.75 of its energy to class 9 and 0.25 to class 10. Class 11 shares
        // with class 0.
        classes[pc] += energy * (1 - upper);
        classes[(pc + 1) % 12] += energy * upper;
    }
    // m_bufferStart counts the thinned samples already dropped, so the middle of the window is
    // converted back to seconds through the step and the original rate.
    const double centre = m_origin + double(m_bufferStart + kWindow / 2) * m_step / m_rate;
    return m_chroma(m_context, centre, classes) == 0;
}

bool ChromaFrames::add(double firstSeconds, const float *interleaved, int64_t frames, int channels, int rate)
{
    // Empty or malformed input is skipped as a success and leaves m_expected where it was.
    if (frames <= 0 || channels <= 0 || rate <= 0 || !std::isfinite(firstSeconds))
        return true;
    // A piece starting more than 1 ms away from where the last one ended restarts the frames.
    // Buffered samples and the partial sum are dropped.
    if (rate != m_rate || !m_tx || std::abs(firstSeconds - m_expected) > kFollowsOn) {
        if (!start(firstSeconds, rate))
            return false;
    }
    // Stereo at 44100 Hz averages 2 × 4 = 8 values into each thinned sample.
    const float mean = 1.0f / float(channels * m_step);
    for (int64_t i = 0; i < frames; ++i) {
        const float *frame = interleaved + i * channels;
        float sum = frame[0];
        if (channels == 2)
            sum += frame[1];
        else
            for (int c = 1; c < channels; ++c)
                sum += frame[c];
        m_sum += sum;
        if (++m_summed < m_step)
            continue;
        m_buffer.push_back(float(m_sum) * mean);
        m_sum = 0;
        m_summed = 0;
        if (m_buffer.size() < size_t(kWindow))
            continue;
        if (!emit())
            return false;
        // The window slides by the hop. A partial sum left at the end of a piece carries over to
        // the next add.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + m_hop);
        m_bufferStart += m_hop;
    }
    m_taken += frames;
    // Derived from the origin and the total frames rather than added up piece by piece, so
    // rounding does not drift.
    m_expected = m_origin + double(m_taken) / rate;
    return true;
}

} // namespace tunora
