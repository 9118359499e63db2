#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

// Songs built from sections, as pop songs are (intro, verse, chorus, verse, chorus, bridge,
// chorus, chorus, outro), synthesised when a test runs: chords, a bass line, a melody and drums,
// each section with its own chords and melody, repeated alike each time it comes back (the last
// choruses a semitone up where asked). The test knows where each chorus lies.
namespace tunora::testing {

struct SongPlan {
    unsigned seed = 1;
    double bpm = 120;
    int key = 0; // the tonic's pitch class, 0 = C
    int rate = 44100;
    int verseBars = 8;
    int chorusBars = 8;
    int bridgeBars = 8;
    int introBars = 4;
    bool lastChorusesUp = false; // the last two choruses a semitone up
};

enum class SectionKind { Intro, Verse, Chorus, Bridge, Outro };

struct Section {
    SectionKind kind;
    double start = 0;
    double end = 0;
};

struct BuiltSong {
    std::vector<float> samples; // mono
    int rate = 0;
    std::vector<Section> sections;
    double seconds() const { return double(samples.size()) / rate; }
};

namespace sectionsongs {

constexpr std::array<int, 7> kScale{0, 2, 4, 5, 7, 9, 11};

// A sine table for the many partials: the song takes a fraction of a second to make.
inline float tableSine(double phase)
{
    static const std::vector<float> table = [] {
        std::vector<float> t(4097);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = float(std::sin(2 * std::numbers::pi * double(i) / 4096));
        return t;
    }();
    const double x = (phase - std::floor(phase)) * 4096;
    const auto i = size_t(x);
    const float f = float(x - double(i));
    return table[i] + (table[i + 1] - table[i]) * f;
}

inline double hz(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12);
}

// A note of `partials` harmonics falling off as 1/h, with a short attack and a decay.
inline void addNote(std::vector<float> &out, int rate, double start, double length, double midi, float gain,
                    int partials, double decay)
{
    const auto from = size_t(std::max(0.0, start * rate));
    const auto to = std::min(out.size(), size_t((start + length) * rate));
    const double f = hz(midi);
    while (partials > 1 && f * partials > rate * 0.45)
        --partials;
    const double fall = std::exp(-1.0 / (decay * rate));
    double decaying = 1;
    for (size_t i = from; i < to; ++i, decaying *= fall) {
        const double t = double(i - from) / rate;
        const double envelope = std::min(1.0, t / 0.01) * decaying * std::min(1.0, (double(to - i) / rate) / 0.01);
        float v = 0;
        for (int h = 1; h <= partials; ++h)
            v += tableSine(f * h * t) / float(h);
        out[i] += gain * float(envelope) * v;
    }
}

inline void addDrum(std::vector<float> &out, int rate, double start, int kind, std::mt19937 &noise)
{
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    const auto from = size_t(start * rate);
    const double length = kind == 0 ? 0.25 : kind == 1 ? 0.2 : 0.05;
    const auto to = std::min(out.size(), from + size_t(length * rate));
    float last = 0;
    double phase = 0;
    for (size_t i = from; i < to; ++i) {
        const double t = double(i - from) / rate;
        float v = 0;
        if (kind == 0) { // kick: a falling sine
            phase += (50 + 90 * std::exp(-t / 0.03)) / rate;
            v = 0.8f * tableSine(phase) * float(std::exp(-t / 0.08));
        } else if (kind == 1) { // snare: noise and a body
            v = (0.4f * white(noise) + 0.3f * tableSine(185 * t)) * float(std::exp(-t / 0.06));
        } else { // hat: noise with its lows taken off
            const float n = white(noise);
            v = 0.25f * (n - last) * float(std::exp(-t / 0.015));
            last = n;
        }
        out[i] += v;
    }
}

// A chord progression of four scale degrees (0 = I ... 5 = vi).
using Progression = std::array<int, 4>;

inline bool sameUpToRotation(const Progression &a, const Progression &b)
{
    for (int r = 0; r < 4; ++r) {
        int same = 0;
        for (int i = 0; i < 4; ++i)
            same += a[size_t(i)] == b[size_t((i + r) % 4)];
        if (same >= 3)
            return true;
    }
    return false;
}

struct Material {
    Progression chords;
    std::vector<int> melody; // a scale step per eighth note over the section, -1 holds
    int register_ = 0;       // the melody's lowest note
    float level = 1;
};

inline Material makeMaterial(std::mt19937 &rng, int bars, int lowest, float level, const std::vector<Progression> &avoid)
{
    Material m;
    std::uniform_int_distribution<int> degree(0, 5);
    for (;;) {
        m.chords = {degree(rng), degree(rng), degree(rng), degree(rng)};
        bool distinct = m.chords[0] != m.chords[1] && m.chords[1] != m.chords[2] && m.chords[2] != m.chords[3];
        for (const Progression &other : avoid)
            distinct = distinct && !sameUpToRotation(m.chords, other);
        if (distinct)
            break;
    }
    std::uniform_int_distribution<int> step(0, 9);
    std::uniform_real_distribution<double> chance(0, 1);
    for (int e = 0; e < bars * 8; ++e)
        m.melody.push_back(chance(rng) < 0.25 && e % 8 ? -1 : step(rng));
    m.register_ = lowest;
    m.level = level;
    return m;
}

} // namespace sectionsongs

inline BuiltSong buildSong(const SongPlan &plan)
{
    using namespace sectionsongs;
    std::mt19937 rng(plan.seed);
    const double bar = 4 * 60.0 / plan.bpm;
    const int outroBars = plan.introBars;
    Material intro = makeMaterial(rng, plan.introBars, 60, 0.5f, {});
    Material verse = makeMaterial(rng, plan.verseBars, 60, 0.7f, {intro.chords});
    Material chorus = makeMaterial(rng, plan.chorusBars, 67, 1.0f, {intro.chords, verse.chords});
    // The bridge is the loudest part, so that the loudest stretch is not the chorus.
    Material bridge = makeMaterial(rng, plan.bridgeBars, 64, 1.4f, {intro.chords, verse.chords, chorus.chords});
    Material outro = makeMaterial(rng, outroBars, 60, 0.5f, {verse.chords, chorus.chords, bridge.chords});
    struct Part {
        SectionKind kind;
        const Material *material;
        int bars;
        int transpose;
    };
    const int up = plan.lastChorusesUp ? 1 : 0;
    const Part parts[] = {
        {SectionKind::Intro, &intro, plan.introBars, 0},     {SectionKind::Verse, &verse, plan.verseBars, 0},
        {SectionKind::Chorus, &chorus, plan.chorusBars, 0},  {SectionKind::Verse, &verse, plan.verseBars, 0},
        {SectionKind::Chorus, &chorus, plan.chorusBars, 0},  {SectionKind::Bridge, &bridge, plan.bridgeBars, 0},
        {SectionKind::Chorus, &chorus, plan.chorusBars, up}, {SectionKind::Chorus, &chorus, plan.chorusBars, up},
        {SectionKind::Outro, &outro, outroBars, up},
    };
    int totalBars = 0;
    for (const Part &p : parts)
        totalBars += p.bars;
    BuiltSong song;
    song.rate = plan.rate;
    song.samples.assign(size_t((totalBars * bar + 1.5) * plan.rate), 0.0f);
    std::mt19937 noise(plan.seed * 7919u + 1);
    const double eighth = bar / 8;
    double at = 0;
    for (const Part &p : parts) {
        const Material &m = *p.material;
        const int tonic = plan.key + p.transpose;
        song.sections.push_back({p.kind, at, at + p.bars * bar});
        for (int b = 0; b < p.bars; ++b) {
            const double barStart = at + b * bar;
            const int degree = m.chords[size_t(b % 4)];
            const int root = kScale[size_t(degree)];
            const int third = kScale[size_t((degree + 2) % 7)] + ((degree + 2) >= 7 ? 12 : 0);
            const int fifth = kScale[size_t((degree + 4) % 7)] + ((degree + 4) >= 7 ? 12 : 0);
            for (int tone : {root, third, fifth})
                addNote(song.samples, plan.rate, barStart, bar, 55 + tonic + tone, 0.06f * m.level, 4, 3.0);
            for (int beat = 0; beat < 4; ++beat)
                addNote(song.samples, plan.rate, barStart + beat * bar / 4, bar / 4, 36 + tonic + root, 0.12f * m.level, 3, 0.4);
            if (p.kind != SectionKind::Intro && p.kind != SectionKind::Outro) {
                for (int e = 0; e < 8; ++e) {
                    const double when = barStart + e * eighth;
                    if (e % 4 == 0)
                        addDrum(song.samples, plan.rate, when, 0, noise);
                    if (e % 4 == 2)
                        addDrum(song.samples, plan.rate, when, 1, noise);
                    addDrum(song.samples, plan.rate, when, 2, noise);
                }
            }
            // The melody: each note held until the next one starts.
            for (int e = 0; e < 8; ++e) {
                const int step = m.melody[size_t(b * 8 + e)];
                if (step < 0)
                    continue;
                int length = 1;
                while (e + length < 8 && m.melody[size_t(b * 8 + e + length)] < 0)
                    ++length;
                // Steps 0-9 walk the chord's tones and the scale over an octave and a half.
                const int tone = step < 5 ? std::array<int, 5>{root, third, fifth, root + 12, third + 12}[size_t(step)]
                                          : kScale[size_t((degree + step) % 7)] + 12;
                int midi = m.register_ + tonic + tone;
                while (midi > m.register_ + 19)
                    midi -= 12;
                addNote(song.samples, plan.rate, barStart + e * eighth, length * eighth, midi, 0.1f * m.level, 5, 0.5);
            }
        }
        at += p.bars * bar;
    }
    float peak = 0;
    for (float v : song.samples)
        peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float &v : song.samples)
            v *= 0.8f / peak;
    return song;
}

// Writes `samples` as a float WAV file and has ffmpeg encode it to `path` with `codec`'s
// options; false, with what ffmpeg said in *error, when it could not.
inline bool encodeSong(const std::vector<float> &samples, int rate, const QString &wavPath, const QString &path,
                       const QStringList &codec, QString *error = nullptr)
{
    QFile wav(wavPath);
    if (!wav.open(QIODevice::WriteOnly))
        return false;
    const auto le32 = [&wav](uint32_t v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        wav.write(b, 4);
    };
    const auto le16 = [&wav](uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        wav.write(b, 2);
    };
    const auto bytes = uint32_t(samples.size() * sizeof(float));
    wav.write("RIFF", 4);
    le32(36 + bytes);
    wav.write("WAVEfmt ", 8);
    le32(16);
    le16(3); // IEEE float
    le16(1);
    le32(uint32_t(rate));
    le32(uint32_t(rate) * 4);
    le16(4);
    le16(32);
    wav.write("data", 4);
    le32(bytes);
    wav.write(reinterpret_cast<const char *>(samples.data()), qint64(bytes));
    wav.close();
    QProcess ffmpeg;
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-i"), wavPath};
    args << codec << path;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    const bool made = ffmpeg.waitForFinished(120'000) && ffmpeg.exitStatus() == QProcess::NormalExit
        && ffmpeg.exitCode() == 0;
    if (!made && error)
        *error = QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + ffmpeg.errorString();
    QFile::remove(wavPath);
    return made;
}

} // namespace tunora::testing
