/*
 * Checks the WAV gain and peak functions on small mono files built in memory. wavOf writes a
 * 44-byte header and the samples, and sampleAt reads a sample back from that fixed offset. Each
 * test compares samples before and after applyWavGains, or the level wavPeakDb reports, and files
 * the code cannot scale must come back byte for byte.
 */
#include "effects/wavgain.h"
#include "formats/byteorder.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace tunora;

namespace {

// A mono WAV file of `bits`-bit samples (8: unsigned; 32 with isFloat: float) holding `values`,
// each a fraction of full scale.
QByteArray wavOf(int bits, bool isFloat, const std::vector<double> &values)
{
    const int bytes = bits / 8;
    QByteArray data;
    for (const double v : values) {
        if (isFloat) {
            const float f = float(v);
            data.append(reinterpret_cast<const char *>(&f), 4);
        } else if (bits == 8) {
            // Unsigned 8-bit samples centre on 128: -1.0 gives 0, 0.9 gives lround(115.2) + 128 =
            // 243, and 1.0 would give 256, clamped to 255.
            data.append(char(qBound(0, int(std::lround(v * 128)) + 128, 255)));
        } else {
            // Full scale for the signed widths is 2^(bits-1): in 16 bits 0.3 becomes
            // lround(9830.4) = 9830, and -1.0 becomes -32768, one below top.
            const double top = double((qint64(1) << (bits - 1)) - 1);
            appendLittleEndian(data, quint64(qint64(std::lround(qBound(-top - 1, v * (top + 1), top)))), bytes);
        }
    }
    QByteArray file("RIFF");
    // The RIFF size counts "WAVE" (4), the fmt chunk with its header (24) and the data chunk
    // header (8) plus the samples, so the samples start at byte 44, where sampleAt looks.
    appendLittleEndian(file, quint64(4 + 24 + 8 + data.size()), 4);
    file += "WAVEfmt ";
    appendLittleEndian(file, 16, 4);
    // Format tag 3 is IEEE float and 1 is integer PCM; it sits at byte 20 of the file, which a
    // later test overwrites.
    appendLittleEndian(file, isFloat ? 3 : 1, 2);
    appendLittleEndian(file, 1, 2);
    appendLittleEndian(file, 8000, 4);
    appendLittleEndian(file, quint64(8000 * bytes), 4);
    appendLittleEndian(file, quint64(bytes), 2);
    appendLittleEndian(file, quint64(bits), 2);
    file += "data";
    appendLittleEndian(file, quint64(data.size()), 4);
    file.append(data);
    return file;
}

qint64 sampleAt(const QByteArray &file, int bits, int index)
{
    const int bytes = bits / 8;
    const auto *p = reinterpret_cast<const unsigned char *>(file.constData()) + 44 + index * bytes;
    if (bits == 8)
        return qint64(p[0]) - 128;
    // Moving the sample to the top of 64 bits and shifting back arithmetically sign-extends it, so
    // a 24-bit 0xFFFFFF reads as -1.
    const int shift = 64 - bits;
    return qint64(littleEndian(p, bytes) << shift) >> shift;
}

// Louder by 6.02 dB (twice) and softer by as much (half), with no fade: each sample doubled or
// halved to the nearest value, stopped at the format's limits rather than wrapped round.
TEST(WavGain, SamplesAreScaledRoundedAndClippedInEveryIntegerWidth)
{
    // 20·log10(2) ≈ 6.02 dB is exactly a factor of two in amplitude, so a louder sample must equal
    // the original times 2 with no rounding.
    const double twice = 20 * std::log10(2.0);
    const std::vector<double> values{0.0, 0.3, -0.3, 0.9, -0.9, -1.0};
    for (const int bits : {8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const QByteArray source = wavOf(bits, false, values);
        const qint64 top = (qint64(1) << (bits - 1)) - 1;
        QByteArray louder = source;
        ASSERT_TRUE(applyWavGains(louder, RingtoneEffects{}, twice));
        QByteArray softer = source;
        ASSERT_TRUE(applyWavGains(softer, RingtoneEffects{}, -twice));
        EXPECT_EQ(louder.left(44), source.left(44));
        for (int i = 0; i < int(values.size()); ++i) {
            SCOPED_TRACE(i);
            const qint64 original = sampleAt(source, bits, i);
            // In 16 bits 0.9 (29491) doubles past 32767 and -1.0 (-32768) doubles past -32768, so
            // both must sit at the bound rather than wrap.
            EXPECT_EQ(sampleAt(louder, bits, i), qBound(-top - 1, original * 2, top));
            // Halving an odd value lands between two integers, so either neighbour, within half a
            // step, passes.
            EXPECT_NEAR(double(sampleAt(softer, bits, i)), original / 2.0, 0.5 + 1e-9);
        }
    }
}

TEST(WavGain, FloatSamplesScaleAndThePeakIsFound)
{
    QByteArray file = wavOf(32, true, {0.25, -0.5, 0.1});
    ASSERT_TRUE(wavPeakDb(file));
    // The peak is the largest magnitude, 0.5 of the three, given in dB: about -6.02.
    EXPECT_NEAR(*wavPeakDb(file), 20 * std::log10(0.5), 1e-6);
    ASSERT_TRUE(applyWavGains(file, RingtoneEffects{}, 20 * std::log10(1.5)));
    EXPECT_NEAR(*wavPeakDb(file), 20 * std::log10(0.75), 1e-5);
    // All-zero samples have no level to report, so no value comes back at all.
    EXPECT_FALSE(wavPeakDb(wavOf(16, false, {0.0, 0.0})).has_value()) << "silence has no peak";
}

TEST(WavGain, FilesItCannotScaleAreLeftAlone)
{
    QByteArray alaw = wavOf(16, false, {0.5});
    alaw[20] = 6; // A-law
    QByteArray notWav = wavOf(16, false, {0.5});
    notWav.replace(0, 4, "RIFX");
    // A header of the wrong form, a bare four-byte "RIFF" and an empty array must each be refused
    // and left untouched.
    for (QByteArray file : {alaw, notWav, QByteArray("RIFF"), QByteArray()}) {
        const QByteArray before = file;
        EXPECT_FALSE(applyWavGains(file, RingtoneEffects{}, 6.0));
        EXPECT_EQ(file, before);
    }
}

} // namespace
