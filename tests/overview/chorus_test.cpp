// The suggested stretch: the chorus of songs built from sections, in MP3 (CBR and VBR), FLAC
// and M4A, some with their last choruses a semitone up; the loudest 30 s of a song where
// nothing repeats; none for a song that does not decode; and the module's chroma frames naming
// the pitch class of a plain tone.
#include "overview/sectionsongs.h"

#include "support/madesongs.h"
#include "streamcopy/streamdecode.h"
#include "overview/chorus.h"
#include "overview/overviewreading.h"
#include "platform/files/fileio.h"
#include "platform/files/filepath.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>

using namespace tunora;
using namespace tunora::testing;

namespace {

const QStringList kMp3Cbr{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"), QStringLiteral("-compression_level"), QStringLiteral("9")};
const QStringList kMp3Vbr{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("4"), QStringLiteral("-compression_level"), QStringLiteral("9")};
const QStringList kFlac{QStringLiteral("-c:a"), QStringLiteral("flac")};
const QStringList kM4a{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("96k")};

struct ChorusCase {
    const char *name; // the file's name, its extension the format
    const QStringList *codec;
    SongPlan plan;
};

double overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// The chorus the suggestion lies within (at least 80 % of the suggestion) and covers most of
// (60 % of the chorus), if there is one.
const Section *chorusOf(const SongStretch &s, const BuiltSong &song)
{
    for (const Section &section : song.sections) {
        if (section.kind != SectionKind::Chorus)
            continue;
        const double shared = overlap(s.start, s.end, section.start, section.end);
        if (shared >= 0.8 * (s.end - s.start) && shared >= 0.6 * (section.end - section.start))
            return &section;
    }
    return nullptr;
}

std::optional<SongOverview> read(const QString &path)
{
    const std::atomic<bool> running{false};
    return readOverview(FilePath(path), 0, running);
}

// Checks what holds for every suggestion: inside the song, 15-40 s unless the song is
// shorter, its ends on MP3 frames of the song's rate.
void expectWellPlaced(const SongStretch &s, double songSeconds, int rate)
{
    EXPECT_GE(s.start, 0);
    EXPECT_LE(s.end, songSeconds + 1e-6);
    const double length = s.end - s.start;
    if (songSeconds > kShortestSuggestion + 0.1) {
        EXPECT_GE(length, kShortestSuggestion - 1e-9);
        EXPECT_LE(length, kLongestSuggestion + 1e-9);
        const double frame = double(kMp3FrameSamples) / rate;
        EXPECT_NEAR(s.start / frame, std::round(s.start / frame), 1e-6);
        EXPECT_NEAR(s.end / frame, std::round(s.end / frame), 1e-6);
    }
}

class ChorusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool make(const QString &name, const std::vector<float> &samples, int rate, const QStringList &codec)
    {
        QString error;
        const bool made = encodeSong(samples, rate, path(name + QStringLiteral(".wav")), path(name), codec, &error);
        EXPECT_TRUE(made) << error.toStdString();
        return made;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ChorusTest, TheSuggestionIsAChorusFromItsStartInNineSongsOfTenAtLeast)
{
    // Tempo, key, rate and section lengths vary; choruses are 15-31 s, and one 41 s, longer
    // than the longest suggestion. Low rates where the
    // format allows keep the test quick.
    const ChorusCase cases[] = {
        {"c-100.mp3", &kMp3Cbr, {1, 100, 0, 22050, 8, 8, 8, 4, false}},
        {"a-120-up.mp3", &kMp3Vbr, {2, 120, 9, 44100, 8, 8, 4, 4, true}},
        {"e-90.flac", &kFlac, {3, 90, 4, 22050, 8, 8, 8, 2, false}},
        {"f-128-up.mp3", &kMp3Cbr, {4, 128, 5, 32000, 8, 16, 4, 4, true}},
        {"d-108.m4a", &kM4a, {5, 108, 2, 24000, 8, 8, 4, 2, false}},
        {"g-140.mp3", &kMp3Vbr, {6, 140, 7, 22050, 8, 24, 4, 4, false}},
        {"bb-84-up.mp3", &kMp3Cbr, {7, 84, 10, 16000, 8, 8, 4, 2, true}},
        {"eb-115-up.flac", &kFlac, {8, 115, 3, 48000, 8, 8, 8, 4, true}},
        {"b-96.mp3", &kMp3Vbr, {9, 96, 11, 32000, 8, 8, 8, 4, false}},
        {"ab-132-up.m4a", &kM4a, {10, 132, 8, 22050, 8, 16, 8, 2, true}},
    };
    int hits = 0;
    int starts = 0;
    for (const ChorusCase &c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltSong song = buildSong(c.plan);
        const QString name = QLatin1String(c.name);
        if (!make(name, song.samples, song.rate, *c.codec))
            continue;
        const std::optional<SongOverview> overview = read(path(name));
        ASSERT_TRUE(overview);
        ASSERT_TRUE(overview->suggestion);
        const SongStretch s = *overview->suggestion;
        // The decoder's own start (an MP3's padding, AAC's priming) moves the song a little.
        expectWellPlaced(s, song.seconds() + 0.1, song.rate);
        const Section *chorus = chorusOf(s, song);
        const bool hit = chorus != nullptr;
        // Where the chorus starts, within a frame of the search (0.5 s) and its edge.
        const bool startsWithIt = hit && std::abs(s.start - chorus->start) <= 1.0;
        hits += hit;
        starts += startsWithIt;
        std::string choruses;
        for (const Section &section : song.sections)
            if (section.kind == SectionKind::Chorus)
                choruses += " " + std::to_string(int(section.start)) + "-" + std::to_string(int(section.end));
        std::printf("%-16s %6.1f s  suggestion %6.2f-%6.2f  choruses%s  %s%s\n", c.name, song.seconds(), s.start, s.end,
                    choruses.c_str(), hit ? "hit" : "MISS", startsWithIt ? ", at its start" : "");
    }
    EXPECT_GE(hits, 9);
    EXPECT_GE(starts, 9);
}

TEST_F(ChorusTest, WhereNothingRepeatsTheLoudestThirtySecondsAreSuggested)
{
    // Noise, louder from 20 s to 50 s; and a spoken-like babble of random tones, louder from
    // 40 s to 70 s.
    struct Case {
        const char *name;
        double loudFrom;
        bool tones;
    };
    for (const Case c : {Case{"noise.mp3", 20, false}, Case{"babble.mp3", 40, true}}) {
        SCOPED_TRACE(c.name);
        const int rate = 22050;
        const double seconds = 90;
        std::vector<float> samples(size_t(seconds * rate));
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> white(-1.0f, 1.0f);
        std::uniform_real_distribution<double> pitch(120, 300);
        double f = 150, phase = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / rate;
            const float level = t >= c.loudFrom && t < c.loudFrom + 30 ? 0.6f : 0.15f;
            if (c.tones) {
                if (i % (rate / 6) == 0)
                    f = pitch(rng); // a new syllable every 1/6 s, at a pitch of its own
                phase += f / rate;
                samples[i] = level * (0.7f * float(std::sin(2 * std::numbers::pi * phase)) + 0.3f * white(rng));
            } else {
                samples[i] = level * white(rng);
            }
        }
        const QString name = QLatin1String(c.name);
        ASSERT_TRUE(make(name, samples, rate, kMp3Cbr));
        const std::optional<SongOverview> overview = read(path(name));
        ASSERT_TRUE(overview && overview->suggestion);
        expectWellPlaced(*overview->suggestion, seconds + 0.1, rate);
        EXPECT_NEAR(overview->suggestion->start, c.loudFrom, 0.5);
        EXPECT_NEAR(overview->suggestion->end, c.loudFrom + 30, 0.5);
    }
}

TEST_F(ChorusTest, ASongShorterThanTheShortestSuggestionIsSuggestedWhole)
{
    SongPlan plan;
    plan.bpm = 240; // intro, verse and chorus alike make 12 s at most once cut
    const BuiltSong song = buildSong(plan);
    std::vector<float> head(song.samples.begin(), song.samples.begin() + ptrdiff_t(10 * song.rate));
    ASSERT_TRUE(make(QStringLiteral("short.flac"), head, song.rate, kFlac));
    const std::optional<SongOverview> overview = read(path(QStringLiteral("short.flac")));
    ASSERT_TRUE(overview && overview->suggestion);
    EXPECT_DOUBLE_EQ(overview->suggestion->start, 0);
    EXPECT_NEAR(overview->suggestion->end, 10, 0.01);
}

TEST_F(ChorusTest, ASongThatDoesNotDecodeHasNoSuggestion)
{
    // Bytes that no decoder takes, under a song's name.
    QFile file(path(QStringLiteral("broken.mp3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64 * 1024, 'x'));
    file.close();
    const std::optional<SongOverview> overview = read(path(QStringLiteral("broken.mp3")));
    EXPECT_TRUE(!overview || !overview->suggestion);
}

TEST_F(ChorusTest, ChromaFramesNameThePitchClassOfATone)
{
    struct Case {
        double hz;
        int pitchClass;
        int rate;
    };
    for (const Case c : {Case{440, 9, 44100}, Case{261.63, 0, 22050}, Case{185.0, 6, 48000}, Case{1046.5, 0, 32000},
                         Case{123.47, 11, 8000}}) {
        SCOPED_TRACE(c.hz);
        SCOPED_TRACE(c.rate);
        QString error;
        const QString name = QStringLiteral("tone-%1-%2.flac").arg(c.hz).arg(c.rate);
        ASSERT_TRUE(makeSong(path(name), kSongFormats[3], QStringLiteral("0.5*sin(2*PI*%1*t)").arg(c.hz), 3, &error,
                             {QStringLiteral("-ar"), QString::number(c.rate)}))
            << error.toStdString();
        const ReadFile file{FilePath(path(name))};
        int frames = 0;
        int named = 0;
        double last = -1;
        bool ordered = true;
        const StreamDecode result = streamDecode(
            file, 0, -1, "flac", [](const DecodedSamples &) { return true; },
            [&](double seconds, const float *classes) {
                ++frames;
                ordered = ordered && seconds > last;
                last = seconds;
                named += std::max_element(classes, classes + 12) - classes == c.pitchClass;
                return true;
            });
        EXPECT_EQ(result, StreamDecode::Done);
        EXPECT_TRUE(ordered);
        // A frame every 0.2 s or so, each window whole inside the 3 s.
        EXPECT_GE(frames, 12);
        EXPECT_LE(frames, 16);
        EXPECT_EQ(named, frames);
        EXPECT_GT(last, 2.5);
        EXPECT_LT(last, 3.0);
    }
}
