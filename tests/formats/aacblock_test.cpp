/*
 * Tests the AAC Huffman tables and the block-level gain reader and shifter on real ADTS streams
 * made by the ffmpeg command line. The fixture makes each stream from a lavfi graph, and splitAdts
 * cuts it into raw data blocks and a config. readAacBlockGains and shiftAacBlockGains then work on
 * each block in place, and joinAdts writes the changed blocks back at their old offsets. Decoding
 * the plain and the changed file with ffmpeg checks that the sound was scaled by 2^(k/4). The
 * tests need ffmpeg on the path, and any text on its error stream counts as a failure.
 */
#include "formats/aac/aacblock.h"
#include "formats/aac/aachuffman.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace tunora;
using namespace Qt::StringLiterals;

namespace {

// The codebooks are prefix codes that use every path of their tree: a mistyped codeword or
// length breaks one or the other.
TEST(AacCodebooks, AreCompletePrefixCodes)
{
    // Number 0 stands for the scalefactor codebook here; the expected sizes below are indexed by
    // this number, so spectral book n is entry n.
    std::vector<std::pair<int, std::span<const aac::Codeword>>> books{{0, aac::scalefactorBook()}};
    for (int book = 1; book <= 11; ++book)
        books.emplace_back(book, aac::spectralBook(book));
    for (const auto &[number, book] : books) {
        SCOPED_TRACE(number);
        const size_t expected[] = {121, 81, 81, 81, 81, 81, 81, 64, 64, 169, 169, 289};
        EXPECT_EQ(book.size(), expected[number]);
        EXPECT_TRUE(aac::HuffmanTree(book).valid());
        // The Kraft sum of 2^-length is 1 exactly only for a complete prefix code. Every term is a
        // power of two, so the double sum is exact and can be compared with ==.
        double kraft = 0;
        for (const aac::Codeword &word : book)
            kraft += std::ldexp(1.0, -word.bits);
        EXPECT_EQ(kraft, 1.0);
    }
    // Numbers outside 1 to 11 give an empty table rather than a book.
    EXPECT_TRUE(aac::spectralBook(0).empty());
    EXPECT_TRUE(aac::spectralBook(12).empty());
}

struct AdtsFrame {
    QByteArray block; // the raw data block behind the header
};

struct AdtsStream {
    AacConfig config;
    std::vector<QByteArray> blocks;
};

// ADTS frames as ffmpeg writes them (one raw data block each, no CRC): the header gives the
// config and each block's length.
std::optional<AdtsStream> splitAdts(const QByteArray &bytes)
{
    AdtsStream stream;
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
    // The loop stops when fewer than seven bytes remain, so a trailing scrap shorter than a header
    // is ignored; any other frame that fails a check rejects the whole stream.
    for (qsizetype at = 0; at + 7 <= bytes.size();) {
        // The checks need twelve sync bits, layer bits of zero and protection_absent set, so a
        // frame with a CRC is rejected because its block would not start seven bytes in.
        if (b[at] != 0xFF || (b[at + 1] & 0xF6) != 0xF0 || !(b[at + 1] & 1))
            return std::nullopt;
        // Each frame overwrites the config, so the stream keeps the last frame's sampling index
        // and channel configuration.
        stream.config.samplingIndex = (b[at + 2] >> 2) & 0xF;
        stream.config.channelConfiguration = ((b[at + 2] & 1) << 2) | (b[at + 3] >> 6);
        // The 13-bit frame length spans bytes 3 to 5 and counts the header, hence the minimum of 7
        // and a block of length - 7 bytes.
        const int length = ((b[at + 3] & 3) << 11) | (b[at + 4] << 3) | (b[at + 5] >> 5);
        // The low two bits of byte 6 hold the raw data block count minus one, and only frames with
        // a single block are taken.
        if (length < 7 || at + length > bytes.size() || (b[at + 6] & 3) != 0)
            return std::nullopt;
        stream.blocks.push_back(bytes.mid(at + 7, length - 7));
        at += length;
    }
    return stream;
}

QByteArray joinAdts(const QByteArray &original, const std::vector<QByteArray> &blocks)
{
    // Blocks are written over the original at the same offsets splitAdts walked, so each block
    // must keep its original size; the headers stay as they were.
    QByteArray out = original;
    qsizetype at = 0;
    for (const QByteArray &block : blocks) {
        out.replace(at + 7, block.size(), block);
        at += 7 + block.size();
    }
    return out;
}

bool runFfmpeg(const QStringList &args, QByteArray *output = nullptr)
{
    QProcess ffmpeg;
    // -v error limits ffmpeg's stderr to errors, and -y lets a file made earlier in the test be
    // overwritten.
    ffmpeg.start(u"ffmpeg"_s, QStringList{u"-nostdin"_s, u"-v"_s, u"error"_s, u"-y"_s} + args);
    // Waits up to two minutes; a timeout, a crash or a non-zero exit code each count as failure.
    const bool ran = ffmpeg.waitForFinished(120'000) && ffmpeg.exitStatus() == QProcess::NormalExit
        && ffmpeg.exitCode() == 0;
    if (output)
        *output = ffmpeg.readAllStandardOutput();
    // Text on stderr also counts as failure, even when ffmpeg exited with 0.
    return ran && ffmpeg.readAllStandardError().isEmpty();
}

std::vector<float> decodeAdts(const QString &path)
{
    QByteArray raw;
    if (!runFfmpeg({u"-i"_s, path, u"-f"_s, u"f32le"_s, u"-"_s}, &raw))
        return {};
    // The raw f32le output is taken as floats, and any trailing partial float is dropped; an empty
    // vector means ffmpeg failed.
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    return samples;
}

// Streams from ffmpeg's AAC-LC encoder that between them use every element and tool a plain
// stream has: pairs with mid/side and intensity stereo, noise substitution, short windows
// (clicks), temporal noise shaping, the escape codebook (a loud tone), an LFE channel, and
// several sampling rates.
struct MadeStream {
    const char *name;
    const char *source; // a lavfi graph
    QStringList options;
};

const MadeStream kStreams[] = {
    {"loud tone, stereo 44.1 kHz", "aevalsrc=exprs='0.9*sin(2*PI*440*t)|0.5*sin(2*PI*660*t)':s=44100:d=3",
     {u"-b:a"_s, u"256k"_s}},
    {"clicks over noise, stereo 48 kHz",
     "aevalsrc=exprs='if(lt(mod(t,0.37),0.004),0.9,0)+0.05*random(0)|0.05*random(1)':s=48000:d=3",
     {u"-b:a"_s, u"96k"_s}},
    {"noise at a low rate, intensity stereo", "anoisesrc=c=pink:a=0.3:r=44100:d=3,aformat=channel_layouts=stereo",
     {u"-b:a"_s, u"48k"_s, u"-aac_is"_s, u"1"_s, u"-aac_pns"_s, u"1"_s}},
    {"mono 22.05 kHz", "aevalsrc=exprs='0.3*sin(2*PI*(300+100*floor(t))*t)':s=22050:d=3", {u"-b:a"_s, u"32k"_s}},
    {"5.1 at 32 kHz", "anoisesrc=c=white:a=0.2:r=32000:d=2,aformat=channel_layouts=5.1", {u"-b:a"_s, u"192k"_s}},
};

class AacBlockTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;

    // Each call writes made.aac in the fixture's temporary directory, replacing the stream before
    // it. It returns nullopt if ffmpeg fails or the output does not split as ADTS, and bytes keeps
    // the whole file for joinAdts.
    std::optional<AdtsStream> make(const MadeStream &made, QByteArray &bytes)
    {
        const QString path = m_dir.filePath(u"made.aac"_s);
        if (!runFfmpeg(QStringList{u"-f"_s, u"lavfi"_s, u"-i"_s, QString::fromUtf8(made.source), u"-c:a"_s, u"aac"_s}
                       + made.options + QStringList{u"-f"_s, u"adts"_s, path})) {
            ADD_FAILURE() << "ffmpeg could not make " << made.name << " (scripts/install-deps.sh --test)";
            return std::nullopt;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        bytes = file.readAll();
        return splitAdts(bytes);
    }
};

// Read element by element, each block ends with its END element in its last byte: every
// codeword of every book it uses was read at its length.
TEST_F(AacBlockTest, EveryBlockOfARealStreamReadsToItsLastByte)
{
    for (const MadeStream &made : kStreams) {
        SCOPED_TRACE(made.name);
        QByteArray bytes;
        const std::optional<AdtsStream> stream = make(made, bytes);
        ASSERT_TRUE(stream);
        ASSERT_GT(stream->blocks.size(), 50u);
        // Counts the blocks that report at least one gain field to move; more than half of them
        // must.
        size_t moving = 0;
        for (size_t i = 0; i < stream->blocks.size(); ++i) {
            const QByteArray &block = stream->blocks[i];
            const auto gains = readAacBlockGains(
                {reinterpret_cast<const uint8_t *>(block.constData()), size_t(block.size())}, stream->config);
            ASSERT_TRUE(gains) << "block " << i;
            // The bit count that was read, rounded up to bytes, must equal the block size: a
            // codeword read at a wrong length would end elsewhere.
            EXPECT_EQ((gains->bits + 7) / 8, block.size()) << "block " << i;
            // lowest and highest bound the move a block accepts, so zero, no move at all, always
            // lies between them.
            EXPECT_LE(gains->lowest, 0);
            EXPECT_GE(gains->highest, 0);
            moving += gains->gainBits.empty() ? 0 : 1;
        }
        EXPECT_GT(moving, stream->blocks.size() / 2);
    }
}

// Moving every gain by k steps scales the decoded sound by exactly 2^(k/4), in every channel,
// and leaves the blocks reading as before.
TEST_F(AacBlockTest, MovingTheGainsScalesTheDecodedSoundByWholeSteps)
{
    for (const MadeStream &made : kStreams) {
        for (const int steps : {-3, 2}) {
            SCOPED_TRACE(made.name + std::string(" by ") + std::to_string(steps));
            QByteArray bytes;
            std::optional<AdtsStream> stream = make(made, bytes);
            ASSERT_TRUE(stream);
            const std::vector<QByteArray> before = stream->blocks;
            for (QByteArray &block : stream->blocks) {
                const std::optional<int> moved = shiftAacBlockGains(
                    {reinterpret_cast<uint8_t *>(block.data()), size_t(block.size())}, stream->config, steps);
                ASSERT_TRUE(moved);
                // For each block the test accepts only the full move or 0.
                EXPECT_TRUE(*moved == steps || *moved == 0);
            }
            for (size_t i = 0; i < before.size(); ++i) {
                const auto a = readAacBlockGains({reinterpret_cast<const uint8_t *>(before[i].constData()),
                                                  size_t(before[i].size())},
                                                 stream->config);
                const auto b = readAacBlockGains({reinterpret_cast<const uint8_t *>(stream->blocks[i].constData()),
                                                  size_t(stream->blocks[i].size())},
                                                 stream->config);
                ASSERT_TRUE(a && b);
                // Gain positions and total bits stay the same, so the shift rewrites fields in
                // place and the block keeps the length splitAdts found.
                EXPECT_EQ(a->gainBits, b->gainBits);
                EXPECT_EQ(a->bits, b->bits);
            }
            const QString plainPath = m_dir.filePath(u"plain.aac"_s);
            const QString movedPath = m_dir.filePath(u"moved.aac"_s);
            for (const auto &[path, content] : {std::pair{plainPath, bytes}, {movedPath, joinAdts(bytes, stream->blocks)}}) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
            const std::vector<float> plain = decodeAdts(plainPath);
            const std::vector<float> scaled = decodeAdts(movedPath);
            ASSERT_FALSE(plain.empty());
            ASSERT_EQ(plain.size(), scaled.size());
            // For -3 steps the factor is 2^(-0.75) ≈ 0.595, and for 2 it is √2. The error allowed
            // is 1e-4 of the plain peak, or of 1e-3 for near silence.
            const double factor = std::pow(2.0, steps / 4.0);
            double peak = 0, worst = 0;
            for (size_t i = 0; i < plain.size(); ++i) {
                peak = std::max(peak, double(std::abs(plain[i])));
                worst = std::max(worst, std::abs(double(scaled[i]) - factor * plain[i]));
            }
            EXPECT_LT(worst, 1e-4 * std::max(peak, 1e-3));
        }
    }
}

// A move past what a block's scalefactors allow is held at the limit, and the block still reads.
TEST_F(AacBlockTest, AMoveIsHeldWhereAScalefactorWouldLeaveItsRange)
{
    QByteArray bytes;
    std::optional<AdtsStream> stream = make(kStreams[0], bytes);
    ASSERT_TRUE(stream);
    for (const int steps : {-400, 400}) {
        // The block is a copy, so each step count starts from the stream as it was made.
        for (QByteArray block : stream->blocks) {
            const std::span<uint8_t> span{reinterpret_cast<uint8_t *>(block.data()), size_t(block.size())};
            const auto before = readAacBlockGains(span, stream->config);
            ASSERT_TRUE(before);
            const std::optional<int> moved = shiftAacBlockGains(span, stream->config, steps);
            ASSERT_TRUE(moved);
            // Asking for -400 gives the block's lowest, say -20. Its range then moves by that
            // much, from [-20, 35] to [0, 55], so a further move down would be held at 0.
            EXPECT_EQ(*moved, steps < 0 ? before->lowest : before->highest);
            const auto after = readAacBlockGains(span, stream->config);
            ASSERT_TRUE(after);
            EXPECT_EQ(after->lowest, before->lowest - *moved);
            EXPECT_EQ(after->highest, before->highest - *moved);
        }
    }
}

// What cannot be changed safely is not read: the block stays as it was.
TEST_F(AacBlockTest, BlocksItCannotChangeSafelyAreLeftAsTheyAre)
{
    QByteArray bytes;
    const std::optional<AdtsStream> stream = make(kStreams[0], bytes);
    ASSERT_TRUE(stream);
    // One block from the middle of the loud-tone stream; each case below either cuts it or puts an
    // element in front of it.
    const QByteArray whole = stream->blocks[10];
    const struct {
        const char *what;
        QByteArray block;
    } cases[] = {
        {"cut short", whole.left(whole.size() / 2)},
        {"empty", QByteArray()},
        {"a coupling channel element", QByteArray(1, char(2 << 5)) + whole},
        {"a program config element", QByteArray(1, char(5 << 5)) + whole},
        {"SBR in a fill element", QByteArray::fromHex("c3a0") + whole}, // FIL, count 1, type 13
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray block = c.block;
        EXPECT_FALSE(shiftAacBlockGains({reinterpret_cast<uint8_t *>(block.data()), size_t(block.size())},
                                        stream->config, -5));
        // A refused block must come back unchanged, not partly rewritten.
        EXPECT_EQ(block, c.block);
    }
}

TEST(AacConfigTest, TakesPlainAacLcOnly)
{
    const struct {
        const char *what;
        QByteArray config;
        bool taken;
    } cases[] = {
        {"LC 44.1 kHz stereo", QByteArray::fromHex("1210"), true},
        {"LC 48 kHz mono", QByteArray::fromHex("1188"), true},
        {"LC with the SBR sync extension, SBR off", QByteArray::fromHex("121056e500"), true},
        {"LC with explicit SBR", QByteArray::fromHex("121056e580"), false},
        {"HE-AAC (SBR object type)", QByteArray::fromHex("2b920800"), false},
        {"AAC Main", QByteArray::fromHex("0a10"), false},
        {"960-line frames", QByteArray::fromHex("1214"), false},
        {"channels from a program config", QByteArray::fromHex("1200"), false},
        {"an explicit sampling frequency", QByteArray::fromHex("1780bb8010"), false},
        {"cut short", QByteArray::fromHex("12"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes are an AudioSpecificConfig; the optional holds a value only for the cases
        // marked taken.
        const auto config =
            plainAacLcConfig({reinterpret_cast<const uint8_t *>(c.config.constData()), size_t(c.config.size())});
        EXPECT_EQ(config.has_value(), c.taken);
    }
    // 0x12 0x10 gives sampling index 4 and channel configuration 2, the 44.1 kHz stereo case
    // above.
    const auto stereo = plainAacLcConfig({reinterpret_cast<const uint8_t *>("\x12\x10"), 2});
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->samplingIndex, 4);
    EXPECT_EQ(stereo->channelConfiguration, 2);
}

} // namespace
