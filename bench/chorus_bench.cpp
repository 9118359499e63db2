// The suggested stretch of a 5-minute MP3 song built from sections, decode included, against
// `ffmpeg -i song -f null -` of the same song in the same run, both on one core (this process
// and its children are pinned to the first core it may use); and the memory the suggestion
// adds to the overview's decoding for a 10-minute song: the peak resident size of a child that
// reads the overview with its suggestion, less that of one that decodes the same song the same
// way (two halves side by side) for the loudness blocks alone.
//
//   tunora_chorus_bench [repetitions]
//
// The songs are made under TMPDIR (or /tmp) and removed at the end.

#include "overview/sectionsongs.h"

#include "formats/container.h"
#include "formats/containerfacts.h"
#include "streamcopy/streamdecode.h"
#include "overview/chorus.h"
#include "overview/loudnessenvelope.h"
#include "overview/overviewreading.h"
#include "platform/files/filenames.h"
#include "platform/files/fileio.h"
#include "platform/files/filepath.h"

#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace tunora;
using namespace tunora::testing;

namespace {

std::string quoted(const QString &path)
{
    return "'" + encodeFileName(path).toStdString() + "'";
}

template <typename Step>
double medianMs(int reps, Step step)
{
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        const auto started = std::chrono::steady_clock::now();
        if (!step()) {
            std::fprintf(stderr, "a run failed\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A song built from sections, at least `seconds` long.
BuiltSong songOf(double seconds)
{
    SongPlan plan;
    plan.seed = 11;
    plan.bpm = 112;
    plan.key = 2;
    plan.lastChorusesUp = true;
    const double bar = 4 * 60.0 / plan.bpm;
    // 9 sections; verses, choruses and the bridge stretched to fill the time.
    const int bars = int(seconds / bar);
    plan.introBars = 4;
    plan.verseBars = plan.chorusBars = plan.bridgeBars = std::max(8, (bars - 8 + 27) / 28 * 4);
    return buildSong(plan);
}

// The processor time of this process and its waited-for children, in ms: the load of other
// programs on the machine does not count.
double cpuMs()
{
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

template <typename Step>
double medianCpuMs(int reps, Step step)
{
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        const double started = cpuMs();
        if (!step()) {
            std::fprintf(stderr, "a run failed\n");
            std::exit(1);
        }
        times.push_back(cpuMs() - started);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs `work` in a child process; its peak resident size in MB, or -1 when it failed.
template <typename Work>
double peakMb(Work work)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

// The overview's decoding without the suggestion: two halves side by side, loudness only.
bool decodeForLevels(const QString &path, double seconds)
{
    const ReadFile file{FilePath(path)};
    const char *demuxer = demuxerOf(detectContainer(file));
    LoudnessEnvelope first, second;
    StreamDecode secondResult = StreamDecode::Failed;
    std::thread other([&] {
        secondResult = streamDecode(file, seconds / 2, -1, demuxer, [&](const DecodedSamples &s) {
            second.add(s);
            return true;
        });
    });
    const StreamDecode firstResult = streamDecode(file, 0, seconds / 2, demuxer, [&](const DecodedSamples &s) {
        first.add(s);
        return true;
    });
    other.join();
    first.merge(second);
    return firstResult == StreamDecode::Done && secondResult == StreamDecode::Done && !first.overview().levels.empty();
}

} // namespace

int main(int argc, char **argv)
{
    const int reps = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                break;
            }
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QStringList mp3{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k")};

    const BuiltSong five = songOf(300);
    const QString fivePath = dir.filePath(QStringLiteral("five.mp3"));
    QString error;
    if (!encodeSong(five.samples, five.rate, dir.filePath(QStringLiteral("five.wav")), fivePath, mp3, &error)) {
        std::fprintf(stderr, "cannot make the 5-minute song: %s\n", qPrintable(error));
        return 1;
    }
    const std::string ffmpeg = "ffmpeg -nostdin -v error -i " + quoted(fivePath) + " -f null -";
    const std::atomic<bool> running{false};
    const double baseline = medianMs(reps, [&] { return std::system(ffmpeg.c_str()) == 0; });
    std::optional<SongStretch> suggestion;
    const double suggested = medianMs(reps, [&] {
        const std::optional<SongOverview> overview = readOverview(FilePath(fivePath), five.seconds(), running);
        suggestion = overview ? overview->suggestion : std::nullopt;
        return suggestion.has_value();
    });
    const double levelsOnly = medianMs(reps, [&] { return decodeForLevels(fivePath, five.seconds()); });
    std::printf("5-minute MP3 (%.0f s): ffmpeg -f null %.1f ms, suggestion %.1f ms, ratio %.2f, "
                "loudness alone %.1f ms, ratio %.2f (suggestion %.1f-%.1f s)\n",
                five.seconds(), baseline, suggested, suggested / baseline, levelsOnly, levelsOnly / baseline,
                suggestion->start, suggestion->end);
    // The same in processor time, and where it goes: the decode with the chroma frames, and the
    // search over them alone.
    const double baselineCpu = medianCpuMs(reps, [&] { return std::system(ffmpeg.c_str()) == 0; });
    const double suggestedCpu = medianCpuMs(reps, [&] {
        return readOverview(FilePath(fivePath), five.seconds(), running).has_value();
    });
    const double levelsCpu = medianCpuMs(reps, [&] { return decodeForLevels(fivePath, five.seconds()); });
    ChromaTrack chroma;
    LoudnessEnvelope envelope;
    {
        const ReadFile file{FilePath(fivePath)};
        streamDecode(
            file, 0, -1, "mp3",
            [&](const DecodedSamples &samples) {
                envelope.add(samples);
                return true;
            },
            [&](double seconds, const float *classes) {
                chroma.add(seconds, classes);
                return true;
            });
    }
    const std::vector<float> levels = envelope.overview().levels;
    const double searchCpu = medianCpuMs(reps, [&] {
        return suggestStretch(chroma, levels, five.seconds(), five.rate).has_value();
    });
    std::printf("5-minute MP3, processor time: ffmpeg -f null %.1f ms, suggestion %.1f ms, ratio %.2f, "
                "loudness alone %.1f ms, ratio %.2f, the search alone %.1f ms\n",
                baselineCpu, suggestedCpu, suggestedCpu / baselineCpu, levelsCpu, levelsCpu / baselineCpu, searchCpu);
    std::fflush(stdout);

    const BuiltSong ten = songOf(600);
    const QString tenPath = dir.filePath(QStringLiteral("ten.mp3"));
    if (!encodeSong(ten.samples, ten.rate, dir.filePath(QStringLiteral("ten.wav")), tenPath, mp3, &error)) {
        std::fprintf(stderr, "cannot make the 10-minute song: %s\n", qPrintable(error));
        return 1;
    }
    const double plain = peakMb([&] { return decodeForLevels(tenPath, ten.seconds()); });
    const double withSuggestion = peakMb([&] {
        const std::optional<SongOverview> overview = readOverview(FilePath(tenPath), ten.seconds(), running);
        return overview && overview->suggestion;
    });
    if (plain < 0 || withSuggestion < 0) {
        std::fprintf(stderr, "a memory run failed\n");
        return 1;
    }
    std::printf("10-minute MP3 (%.0f s): peak RSS loudness alone %.1f MB, with suggestion %.1f MB, added %.1f MB "
                "(limit 32)\n",
                ten.seconds(), plain, withSuggestion, withSuggestion - plain);
    return 0;
}
