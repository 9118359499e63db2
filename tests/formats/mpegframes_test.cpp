/*
 * Exercises the MPEG frame walk, segment location, joint planning and Xing frame writing on
 * synthetic MPEG-1 Layer III streams built byte by byte in memory. The helpers build frames from a
 * header word, a reservoir back-pointer and a data length. They can prepend Info or Xing frames
 * whose tags and counts sit at fixed offsets, then write the result to a temporary song.mp3. Each
 * test reads that file back through ReadFile, finds its audio bounds where needed, and checks what
 * MpegFrameWalk, locateMpegSegment, infoVouchesConstantRate, planWriting or xingFrame make of it.
 * Segment checks turn the seconds marks into 1152-sample frames at 44.1 kHz.
 */
#include "formats/mpeg/audiobounds.h"
#include "formats/mpeg/infoconstantrate.h"
#include "formats/mpeg/layer3sideinfo.h"
#include "formats/mpeg/mpegframes.h"
#include "formats/mpeg/mpegjoints.h"
#include "formats/mpeg/mpegsegment.h"
#include "formats/mpeg/xingframe.h"

#include "support/songfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tunora;
using namespace tunora::testing;
using namespace Qt::StringLiterals;

namespace {

// MPEG-1 Layer III, 44.1 kHz, stereo, no CRC; the bit rate index goes in bits 12..15.
constexpr quint32 kStereo441 = 0xFFFB0000u;
// An MPEG-1 Layer III frame holds 144 × bit rate / sample rate bytes, truncated, plus one for
// padding: 144 × 128000 / 44100 = 417.96, so 417; the same gives 522 at 160 kbps and 1044 at 320
// kbps.
constexpr int k128 = 9;  // 417 bytes a frame
constexpr int k160 = 10; // 522
constexpr int k320 = 14; // 1044

// The base has zeros in bits 12..15, so the OR sets the index without touching the other fields:
// headerOf(9) is 0xFFFB9000.
quint32 headerOf(int bitrateIndex, quint32 base = kStereo441)
{
    return base | quint32(bitrateIndex) << 12;
}

// A whole frame whose audio data begins `reservoir` bytes back and takes `dataBytes` bytes;
// its payload is filled with `fill`.
QByteArray frame(quint32 header, int reservoir = 0, int dataBytes = 0, char fill = '\x11')
{
    // The header must parse; length and sideInfoSize come from it, 417 and 32 bytes for a 128 kbps
    // stereo frame.
    const MpegHeader h = *parseMpegHeader(header);
    QByteArray bytes(h.length, fill);
    // The header goes in big-endian, most significant byte first.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(header >> (24 - 8 * i));
    // Side info is zeroed so that only the fields set below differ from zero, whatever the fill.
    bytes.replace(4, h.sideInfoSize, QByteArray(h.sideInfoSize, 0));
    auto *side = reinterpret_cast<unsigned char *>(bytes.data() + 4);
    // main_data_begin is the first 9 bits of side info: its top 8 bits fill side[0] and its lowest
    // bit the top of side[1]; 500 gives 250 and 0.
    side[0] = uchar(reservoir >> 1);
    side[1] = uchar((reservoir & 1) << 7);
    // The first granule's first channel holds all the data: part2_3_length at bit 20.
    const int bits = dataBytes * 8;
    // Bit 20 follows the 9-bit main_data_begin, 3 private bits and 8 scfsi bits of stereo MPEG-1;
    // the 12 bits go in most significant first, so only the low 12 bits of dataBytes × 8 are kept.
    for (int i = 0; i < 12; ++i)
        if ((bits >> (11 - i)) & 1)
            side[(20 + i) / 8] |= uchar(1 << (7 - (20 + i) % 8));
    return bytes;
}

// count frames at one bit rate, each unpadded, with no reservoir and the default fill; a count of
// 0 gives an empty array.
QByteArray frames(int count, int bitrateIndex)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += frame(headerOf(bitrateIndex));
    return bytes;
}

// The offsets a walk reports, in order, and whether the walk called its frames uniform.
struct Walked {
    std::vector<qint64> offsets;
    bool uniform = true;
};

// The ReadFile is declared after the directory, so it is destroyed before the directory removes
// song.mp3.
Walked walk(const QByteArray &bytes)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"song.mp3"_s), bytes);
    const ReadFile file(FilePath(dir.filePath(u"song.mp3"_s)));
    MpegFrameWalk frames(file, 0, file.size());
    Walked walked;
    while (const std::optional<MpegFrame> f = frames.next()) {
        // Each frame's index must equal the number found before it, so indices run 0, 1, 2 and so
        // on with no gaps.
        EXPECT_EQ(f->index, qint64(walked.offsets.size()));
        walked.offsets.push_back(f->offset);
    }
    // Read only after next() has returned nothing, so the flag covers every frame walked.
    walked.uniform = frames.uniform();
    return walked;
}

// The marks are strings of seconds; the last field, 100, is the song length, as 1.3 is in the rows
// of the last test.
SongRow marks(const char *start, const char *end)
{
    return {u"song.mp3"_s, QString::fromLatin1(start), QString::fromLatin1(end), u"1"_s, u"100"_s};
}

class MpegSegmentTest : public ::testing::Test {
protected:
    // Each call overwrites song.mp3 in the fixture's directory, then locates the segment within
    // the audio bounds found first.
    MpegSegment locate(const QByteArray &song, const SongRow &row, SegmentUse use)
    {
        writeBytes(m_dir.filePath(u"song.mp3"_s), song);
        const ReadFile file(FilePath(m_dir.filePath(u"song.mp3"_s)));
        return locateMpegSegment(file, findAudioBounds(file), row, use);
    }

    QTemporaryDir m_dir;
};

// An info frame with `tag` (and a LAME tag with an encoder delay when `delay` >= 0).
QByteArray infoFrame(const char *tag, int delay = -1)
{
    // The payload is zeroed, and the tag goes at 36: the 4-byte header plus 32 bytes of stereo
    // side info; the flags word after it stays zero.
    QByteArray bytes = frame(headerOf(k128), 0, 0, 0);
    bytes.replace(36, 4, tag);
    bytes.replace(40, 4, QByteArray(4, 0)); // no fields
    if (delay >= 0) {
        // With no fields, the LAME tag follows the flags directly, at 44. The 12-bit delay is
        // split: its top 8 bits go in byte 21 and its low 4 bits in the top nibble of byte 22; 576
        // (0x240) gives 0x24 and 0x00.
        bytes.replace(44, 4, "LAME");
        bytes[44 + 21] = char(delay >> 4);
        bytes[44 + 22] = char((delay & 15) << 4);
    }
    return bytes;
}

// An Info frame that counts `frameCount` frames and `byteCount` bytes, as an encoder writes it.
QByteArray countingInfoFrame(qint64 frameCount, qint64 byteCount)
{
    QByteArray bytes = infoFrame("Info");
    const auto put = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (24 - 8 * i));
    };
    // Flags 3 set the frames and bytes bits, so the frame count sits at 44 and the byte count at
    // 48, each big-endian.
    put(40, 3); // frames and bytes
    put(44, quint32(frameCount));
    put(48, quint32(byteCount));
    return bytes;
}

// `audio` behind an Info frame whose counts are its own, as an encoder that wrote it would
// count it, shifted by the given amounts.
QByteArray countedSong(const QByteArray &audio, qint64 frameCount, qint64 frameShift = 0, qint64 byteShift = 0)
{
    // The byte count covers the whole stream, the 417-byte Info frame included; a nonzero shift
    // makes one count disagree with the file.
    const QByteArray info = countingInfoFrame(frameCount + frameShift, 417 + audio.size() + byteShift);
    return info + audio;
}

} // namespace

TEST(MpegFrameWalk, FindsTheFramesAsADecoderDoes)
{
    const qint64 f128 = 417;
    const qint64 f320 = 1044;
    {
        SCOPED_TRACE("junk before the first frame and between frames, a frame cut short at the end");
        const QByteArray junk(37, '\x5A');
        const QByteArray song = QByteArray(100, 0) + frames(3, k128) + junk + frames(2, k320) + frame(headerOf(k128)).left(200);
        const Walked w = walk(song);
        // The 100 zero bytes and the 37 junk bytes are skipped, and the final 200-byte piece of a
        // frame is not reported; uniform stays true although the bit rate changes from 128 to 320
        // kbps.
        const std::vector<qint64> expected = {100, 100 + f128, 100 + 2 * f128, 100 + 3 * f128 + 37,
                                              100 + 3 * f128 + 37 + f320};
        EXPECT_EQ(w.offsets, expected);
        EXPECT_TRUE(w.uniform);
    }
    {
        SCOPED_TRACE("the sample rate changes: the walk ends there");
        // Only the three 44.1 kHz frames are reported; the first 48 kHz frame ends the walk and
        // clears uniform.
        const Walked w = walk(frames(3, k128) + frame(0xFFFB9400u) + frame(0xFFFB9400u)); // 48 kHz
        EXPECT_EQ(w.offsets.size(), 3u);
        EXPECT_FALSE(w.uniform);
    }
    {
        SCOPED_TRACE("no frames: bytes of no kind, and a free-format stream");
        EXPECT_TRUE(walk(patternBytes(20'000)).offsets.empty());
        QByteArray freeFormat = frames(4, k128);
        for (int i = 0; i < 4; ++i)
            freeFormat[i * 417 + 2] = char(uchar(freeFormat[i * 417 + 2]) & 0x0F); // bit rate index 0
        EXPECT_TRUE(walk(freeFormat).offsets.empty());
    }
}

TEST_F(MpegSegmentTest, KindFollowsTheFramesAndTheInfoTag)
{
    const QByteArray oneRate = frames(50, k128);
    const QByteArray twoRates = frames(25, k128) + frames(25, k160);
    const struct {
        const char *what;
        QByteArray song;
        MpegSegment::Kind kind;
    } cases[] = {
        {"one bit rate, no tag", oneRate, MpegSegment::Kind::ConstantRate},
        {"one bit rate behind an Info tag", infoFrame("Info") + oneRate, MpegSegment::Kind::ConstantRate},
        {"one bit rate behind a Xing tag", infoFrame("Xing") + oneRate, MpegSegment::Kind::VariableRate},
        {"two bit rates, no tag", twoRates, MpegSegment::Kind::VariableRate},
        {"two bit rates behind an Info tag", infoFrame("Info") + twoRates, MpegSegment::Kind::VariableRate},
        {"two bit rates behind an Info tag that counts them", countedSong(twoRates, 50),
         MpegSegment::Kind::VariableRate},
        {"bytes of no kind", patternBytes(20'000), MpegSegment::Kind::NotMpeg},
    };
    // A Xing tag makes even a one-rate song VariableRate, and an Info tag keeps ConstantRate only
    // while the frames share one rate, even when its counts match the file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(locate(c.song, marks("0.2", "0.5"), SegmentUse::Cut).kind, c.kind);
    }
}

TEST_F(MpegSegmentTest, VariableRateFramesHoldTheMarksAsAPlayerTimesThem)
{
    // 100 frames of 1152 samples at 44.1 kHz: frame k holds [k, k + 1) x 26.12 ms of decoded
    // samples. A player that reads a LAME tag's encoder delay drops it and 529 samples more.
    QByteArray audio;
    for (int i = 0; i < 100; ++i)
        audio += frame(headerOf(i % 2 ? k128 : k160));
    // 0.5 s is sample 22050, in frame 22050 / 1152 = 19, and 1 s is sample 44100, in frame 38, so
    // the frames are [19, 39). With 576 + 529 = 1105 samples dropped, 23155 / 1152 = 20 and 45205
    // / 1152 = 39, giving [20, 40). 0.05 s is sample 2205, in frame 1; 2 s falls in frame 76 and 9
    // s lies past frame 99; 3 s falls in frame 114, past the song.
    const struct {
        const char *what;
        QByteArray info;
        const char *start, *end;
        int first, end_; // frames [first, end_)
    } cases[] = {
        {"no delay known", {}, "0.5", "1", 19, 39},     // 22050 / 1152 = 19.1; 44100 / 1152 = 38.3
        {"a LAME tag's delay", infoFrame("Xing", 576), "0.5", "1", 20, 40}, // + 1105 samples
        {"from the start", {}, "0", "0.05", 0, 2},
        {"past the end", {}, "2", "9", 76, 100},
        {"past the song", {}, "3", "4", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const MpegSegment segment = locate(c.info + audio, marks(c.start, c.end), SegmentUse::Cut);
        ASSERT_EQ(segment.kind, MpegSegment::Kind::VariableRate);
        ASSERT_EQ(segment.frames.size(), size_t(c.end_ - c.first));
        if (c.end_ > c.first) {
            // The expected offset of the first frame is the prefix size plus the lengths of the
            // frames before it.
            qint64 offset = c.info.size();
            for (int i = 0; i < c.first; ++i)
                offset += i % 2 ? 417 : 522;
            EXPECT_EQ(segment.frames.front().offset, offset);
        }
    }
}

TEST_F(MpegSegmentTest, ReservoirIsTheBytesBeforeTheFirstFrame)
{
    // Frame 20 takes 500 bytes from before it: the last 500 bytes of the payloads of frames 18
    // and 19 (381 each: 417 less the header and 32 bytes of side info).
    QByteArray song;
    // Each frame's payload is filled with its own letter, so the reservoir shows which frames its
    // bytes came from: 500 = 119 + 381, the tail of frame 18 and all of frame 19.
    for (int i = 0; i < 40; ++i)
        song += frame(headerOf(k128), i == 20 ? 500 : 0, 0, char('A' + i % 26));
    // 0.53 s is sample 23373, in frame 20, and 0.8 s is sample 35280, in frame 30, with no LAME
    // delay added; the first frame starts after the 417-byte Xing frame.
    const MpegSegment segment = locate(infoFrame("Xing") + song, marks("0.53", "0.8"), SegmentUse::Merge);
    ASSERT_EQ(segment.frames.size(), 11u); // frames 20..30
    EXPECT_EQ(segment.frames.front().offset, 417 + 20 * 417);
    EXPECT_EQ(segment.reservoir, QByteArray(119, char('A' + 18)) + QByteArray(381, char('A' + 19)));
}

TEST(MpegJoints, NextSegmentsReservoirGoesIntoTheUnusedEndOfTheOneBefore)
{
    // Ten frames at one bit rate, each built from its header's length and bits with unusedTail as
    // its last field, plus a reservoir of `reservoir` bytes of 'r'.
    const auto segmentOf = [](int bitrateIndex, int unusedTail, int reservoir) {
        MpegSegment s;
        s.kind = MpegSegment::Kind::VariableRate;
        const MpegHeader h = *parseMpegHeader(headerOf(bitrateIndex));
        for (int i = 0; i < 10; ++i)
            s.frames.push_back({i * h.length, h.bits, qint32(h.length), qint32(h.length - 36), 0, unusedTail});
        s.reservoir = QByteArray(reservoir, 'r');
        return s;
    };
    // In the growth case, a 224 kbps frame is 731 bytes, 314 more than 417, and 314 + 100 = 414
    // covers the 400-byte reservoir, while 192 kbps (626 bytes) gives only 209 + 100 = 309. At 320
    // kbps there is no higher rate, so a silent carrier frame holds the reservoir.
    const struct {
        const char *what;
        MpegSegment before, after;
        int grownIndex; // 0: the last frame keeps its own
        bool carrier;
    } cases[] = {
        {"room enough", segmentOf(k128, 300, 0), segmentOf(k128, 0, 250), 0, false},
        {"the last frame grows for room (224 kbps)", segmentOf(k128, 100, 0), segmentOf(k128, 0, 400), 12, false},
        {"no room at the highest bit rate: a silent frame carries it", segmentOf(k320, 0, 0),
         segmentOf(k128, 0, 300), 0, true},
        {"nothing to carry", segmentOf(k128, 0, 0), segmentOf(k128, 0, 0), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SegmentWriting> w = planWriting({&c.before, &c.after});
        ASSERT_EQ(w.size(), 2u);
        EXPECT_TRUE(w[0].carrier.isEmpty()) << "the first segment needs no reservoir";
        EXPECT_TRUE(w[0].fadeOut);
        EXPECT_TRUE(w[1].fadeIn);
        // grownLast is a header word, zero when the last frame keeps its own; its bits 12..15 give
        // the new bit rate index.
        EXPECT_EQ(w[0].grownLast ? int((w[0].grownLast >> 12) & 15) : 0, c.grownIndex);
        EXPECT_EQ(w[1].carrier.isEmpty(), !c.carrier);
        // Without a carrier, the next segment's reservoir goes into the first segment's tail; with
        // one, that tail stays empty.
        EXPECT_EQ(w[0].tail, c.carrier ? QByteArray() : c.after.reservoir);
        EXPECT_EQ(w[1].held, c.after.reservoir.size());
        if (c.carrier) {
            // The carrier must be one whole frame whose last 300 bytes are the reservoir, and
            // writtenLengths counts it as one frame more.
            const MpegHeader h = *parseMpegHeader(reinterpret_cast<const unsigned char *>(w[1].carrier.constData()));
            EXPECT_EQ(w[1].carrier.size(), h.length);
            EXPECT_EQ(w[1].carrier.right(300), c.after.reservoir);
            EXPECT_EQ(writtenLengths(c.after, w[1]).size(), c.after.frames.size() + 1);
        }
    }
}

TEST(XingFrame, TellsItsStreamsFramesBytesAndTimes)
{
    const struct {
        const char *what;
        quint32 header;
    } formats[] = {
        {"MPEG-1 stereo", headerOf(k128)},
        {"MPEG-1 mono", headerOf(k128) | 0xC0},
        {"MPEG-2 mono", 0xFFF380C0u},
        {"MPEG-2.5 stereo", 0xFFE38000u},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.what);
        const MpegHeader model = *parseMpegHeader(f.header);
        // The first half of the frames twice as long as the second.
        std::vector<qint32> lengths(200, 200);
        std::fill(lengths.begin(), lengths.begin() + 100, 400);
        const QByteArray xing = xingFrame(model, lengths);
        const auto *p = reinterpret_cast<const unsigned char *>(xing.constData());
        const InfoFrame info = parseInfoFrame(p, xing.size(), xing.size());
        ASSERT_EQ(info.tag, InfoTag::Xing);
        ASSERT_EQ(info.length, xing.size());
        const MpegHeader h = *parseMpegHeader(p);
        EXPECT_EQ(h.format, model.format);
        // The Xing fields follow the header and side info: flags at +4, frame count at +8, byte
        // count at +12 and the 100-entry table at +16.
        const qint64 at = 4 + h.sideInfoSize;
        const auto field = [&](qint64 i) {
            return (quint32(p[i]) << 24) | (quint32(p[i + 1]) << 16) | (quint32(p[i + 2]) << 8) | p[i + 3];
        };
        EXPECT_EQ(field(at + 4), 7u); // frames, bytes and table
        EXPECT_EQ(field(at + 8), 200u);
        // The byte count includes the Xing frame itself.
        EXPECT_EQ(field(at + 12), quint32(xing.size() + 60'000));
        // Half the time in, two thirds of the bytes.
        EXPECT_NEAR(p[at + 16 + 50], 256.0 * (xing.size() + 40'000) / (xing.size() + 60'000), 1);
    }
    EXPECT_TRUE(xingFrame(*parseMpegHeader(0xFFFD9000u), {417}).isEmpty()) << "Layer II has no info frame";
}

// Only an Info header whose counts are the file's own answers for its frames; any other song
// is walked to its end, and its kind is what its frames say.
TEST_F(MpegSegmentTest, InfoCountsVouchForConstantRateOnlyWhenTheyAreTheFilesOwn)
{
    using Kind = MpegSegment::Kind;
    const QByteArray oneRate = frames(50, k128);
    QByteArray halfPadded;
    // 0x200 is the padding bit, set on odd frames so they take one byte more; the counts, built
    // from audio.size(), still match.
    for (int i = 0; i < 50; ++i)
        halfPadded += frame(headerOf(k128) | (i % 2 ? 0x200u : 0u));
    // A 128-byte ID3v1 tag after the audio.
    const QByteArray id3v1 = "TAG" + QByteArray(125, ' ');
    const struct {
        const char *what;
        QByteArray song;
        bool vouches;
        Kind kind;
    } cases[] = {
        {"counts that are the file's", countedSong(oneRate, 50), true, Kind::ConstantRate},
        {"the same, padding in half its frames", countedSong(halfPadded, 50), true, Kind::ConstantRate},
        {"the same, behind an ID3v1 tag", countedSong(oneRate, 50) + id3v1, true, Kind::ConstantRate},
        {"one frame more counted", countedSong(oneRate, 50, 1), false, Kind::ConstantRate},
        {"one frame fewer counted", countedSong(oneRate, 50, -1), false, Kind::ConstantRate},
        {"one byte more counted", countedSong(oneRate, 50, 0, 1), false, Kind::ConstantRate},
        {"a frame appended since", countedSong(oneRate, 50) + frame(headerOf(k128)), false, Kind::ConstantRate},
        {"the bit rate changes in its last frames", countedSong(frames(45, k128) + frames(5, k160), 50), false,
         Kind::VariableRate},
        {"the bit rate changes for frames in the middle",
         countedSong(frames(20, k128) + frames(10, k160) + frames(20, k128), 50), false, Kind::VariableRate},
        // 200 frames leave room for one 105 bytes longer within the count's padding.
        {"its last frame at another bit rate", countedSong(frames(199, k128) + frame(headerOf(k160)), 200), false,
         Kind::VariableRate},
        {"junk between the Info frame and the first",
         countingInfoFrame(50, 417 + 7 + oneRate.size()) + QByteArray(7, 0) + oneRate, false, Kind::ConstantRate},
        {"an Info tag without counts", infoFrame("Info") + oneRate, false, Kind::ConstantRate},
        {"a Xing tag with counts", countedSong(oneRate, 50).replace(36, 4, "Xing"), false, Kind::VariableRate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(m_dir.filePath(u"song.mp3"_s), c.song);
        const ReadFile file(FilePath(m_dir.filePath(u"song.mp3"_s)));
        const AudioBounds audio = findAudioBounds(file);
        MpegFrameWalk walk(file, audio.begin, audio.end);
        const std::optional<MpegFrame> first = walk.next();
        ASSERT_TRUE(first);
        // The Info frame is the first frame the walk finds inside the audio bounds, so its header
        // and offset are what infoVouchesConstantRate judges.
        EXPECT_EQ(infoVouchesConstantRate(file, audio, first->header, first->offset), c.vouches);
        // Cut and Merge must agree on the kind.
        EXPECT_EQ(locate(c.song, marks("0.2", "0.5"), SegmentUse::Cut).kind, c.kind);
        EXPECT_EQ(locate(c.song, marks("0.2", "0.5"), SegmentUse::Merge).kind, c.kind);
    }
}

// A merge stops walking a vouched-for song past the frames near its bytes: it takes the same
// frames as the walk over every frame does.
TEST_F(MpegSegmentTest, VouchedForSongGivesAMergeTheFramesOfTheWholeWalk)
{
    const QByteArray audio = frames(50, k128);
    const auto offsetsOf = [](const MpegSegment &segment) {
        std::vector<qint64> offsets;
        for (const MpegFrameRef &f : segment.frames)
            offsets.push_back(f.offset);
        return offsets;
    };
    // 50 frames of 26 ms: a song of 1.3 s, 16 bytes a millisecond.
    for (const auto &[start, end] : {std::pair{"0", "0.2"}, std::pair{"0.4", "0.8"}, std::pair{"1", "1.3"}}) {
        SCOPED_TRACE(std::string(start) + " to " + end);
        const SongRow row{u"song.mp3"_s, QString::fromLatin1(start), QString::fromLatin1(end), u"1"_s, u"1.3"_s};
        // An Info tag without counts does not vouch, so this segment comes from walking every
        // frame; the counted song must give the same offsets.
        const MpegSegment walked = locate(infoFrame("Info") + audio, row, SegmentUse::Merge);
        const MpegSegment vouched = locate(countedSong(audio, 50), row, SegmentUse::Merge);
        ASSERT_EQ(vouched.kind, MpegSegment::Kind::ConstantRate);
        EXPECT_FALSE(vouched.frames.empty());
        EXPECT_EQ(offsetsOf(vouched), offsetsOf(walked));
    }
}
