#pragma once

#include "songoverview.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The stretch of a song to suggest as a ringtone: the section that repeats most, the way a
// listener names a chorus, found in the song's chroma (its energy in the 12 pitch classes over
// time). Stretches are compared in all 12 transpositions, so a last chorus a semitone up still
// counts as the chorus. Where nothing repeats, the loudest 30 s.
namespace tunora {

// Chroma frames gathered by their time into slots of kSlotSeconds, so frames may come in any
// order and from stretches decoded side by side.
class ChromaTrack {
public:
    static constexpr double kSlotSeconds = 0.1;

    void add(double seconds, const float *pitchClasses);
    // Another track's frames, as if they had been added here.
    void merge(const ChromaTrack &other);

    size_t slots() const { return m_counts.size(); }
    const std::array<float, 12> &energy(size_t slot) const { return m_energy[slot]; }
    int count(size_t slot) const { return m_counts[slot]; }

private:
    void grow(size_t slots);

    std::vector<std::array<float, 12>> m_energy; // summed per pitch class
    std::vector<int> m_counts;
};

// The suggestion is at least this long, and at most the longer one; the loudest stretch where
// nothing repeats has the middle length. A song shorter than the shortest is suggested whole.
constexpr double kShortestSuggestion = 15;
constexpr double kLoudestSuggestion = 30;
constexpr double kLongestSuggestion = 40;
// Its ends fall on MPEG-1 Layer III frames: a cut there needs no frame split.
constexpr int kMp3FrameSamples = 1152;

// The suggestion for a song `songSeconds` long at `sampleRate` (which sets the frame the ends
// fall on; <= 0: none), from its chroma and its loudness blocks. Inside [0, songSeconds]; none
// when the song has no length.
std::optional<SongStretch> suggestStretch(const ChromaTrack &chroma, const std::vector<float> &levels,
                                          double songSeconds, int sampleRate);

} // namespace tunora
