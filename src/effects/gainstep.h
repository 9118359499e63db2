#pragma once

#include <cmath>

// The level units every effect counts in, named once. An MP3 granule's and an AAC channel
// stream's global gain moves the sound in steps of 2^(1/4): four steps double it, about
// 1.505 dB each. The fades count the step as the round 1.5 dB encoders name it; the level
// found from a decoded peak counts it exactly.
namespace tunora {

constexpr double kGainStepsPerDoubling = 4;

// One gain step in dB, exactly: 20 log10(2^(1/4)).
inline const double kGainStepDb = 20.0 * std::log10(std::pow(2.0, 1.0 / kGainStepsPerDoubling));

// One gain step in dB as the fade curve rounds it: the fades' step counts rest on it.
constexpr double kFadeGainStepDb = 1.5;

// Where 响度统一 puts a ringtone's loudest sample. A format scaled sample by sample (WAV, FLAC)
// goes to kTargetPeakDb, with room for the rounding of the samples it scales; one moved in
// whole gain steps (MP3, AAC) to the steps that keep it at or below kLoudestPeakDb.
constexpr double kTargetPeakDb = -1.5;
constexpr double kLoudestPeakDb = -1.0;

} // namespace tunora
