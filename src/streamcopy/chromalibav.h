#pragma once

#include "streamcopy/streamcopyabi.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AVTXContext;

// Chroma frames of decoded sound, for the decode entry's `chroma` callback: the channels' mean,
// thinned to about 11 kHz (the pitch classes are read from 100 Hz to 2 kHz), in Hann windows of
// 4096 samples every TUNORA_CHROMA_HOP_SECONDS, through libavutil's real FFT; each bin's energy
// is shared between the two semitones it lies between, by how near it lies to each, so a
// transposed passage gives the same classes moved.
namespace tunora {

class ChromaFrames {
public:
    ChromaFrames(int (*chroma)(void *, double, const float *), void *context);
    ~ChromaFrames();
    ChromaFrames(const ChromaFrames &) = delete;
    ChromaFrames &operator=(const ChromaFrames &) = delete;

    // The next piece of sound, starting at `firstSeconds`. A piece that does not follow on from
    // the one before (a jump in time, another rate) starts the windows afresh. False once the
    // callback asked to stop, or when the FFT cannot be set up.
    bool add(double firstSeconds, const float *interleaved, int64_t frames, int channels, int rate);

private:
    static constexpr int kWindow = 4096;

    bool start(double firstSeconds, int rate);
    bool emit();

    int (*m_chroma)(void *, double, const float *);
    void *m_context;
    AVTXContext *m_tx = nullptr;
    void (*m_transform)(AVTXContext *, void *, void *, std::ptrdiff_t) = nullptr;
    float *m_in = nullptr;  // aligned for the FFT: kWindow samples
    float *m_out = nullptr; // kWindow / 2 + 1 complex values
    std::vector<float> m_hann;
    std::vector<int8_t> m_pitchClass; // per bin, the class below it, -1 outside the range read
    std::vector<float> m_upper;       // per bin, its share of the class above

    int m_rate = 0;
    int m_step = 1;        // source samples per thinned sample
    int m_hop = 1;         // thinned samples between windows
    double m_origin = 0;   // the time of thinned sample 0
    double m_expected = 0; // where the next piece should start
    int64_t m_taken = 0;   // source samples since the origin
    double m_sum = 0;      // of the thinned sample being built
    int m_summed = 0;
    std::vector<float> m_buffer; // thinned samples not yet past a window
    int64_t m_bufferStart = 0;   // the index of m_buffer[0] among the thinned samples
};

} // namespace tunora
