#pragma once

#include "formats/container.h"

// What the program knows of each container, in one table: how libavformat reads and writes
// it, and what kind of output a cut of it is, which decides the effects it takes.
namespace tunora {

// The kind of file a cut writes, as the effects see it.
enum class OutputKind {
    Mpeg,  // MPEG audio frames, as a byte slice or whole frames
    Wav,   // a RIFF/WAVE file
    Flac,  // a FLAC file: encoded again, losslessly
    Aac,   // an M4A file: its AAC packets' gains moved, where it is plain AAC-LC
    Other, // a format whose sound cannot be changed without re-encoding it
};

struct ContainerFacts {
    Container container;
    // libavformat's short name for reading it: what the overview and the peak decode it with.
    const char *demuxer;
    // libavformat's short name for writing a cut of it through the stream-copy module; nullptr
    // where the program writes the cut itself (MPEG audio, ASF). WAV is written by the program
    // when its samples are plain PCM, else copied through this muxer.
    const char *muxer;
    // Tried when `muxer` fails before writing anything: the wider MP4 for codecs an M4A cannot hold.
    const char *fallbackMuxer;
    OutputKind output;

    // Whether the ringtone effects can change a cut of it.
    bool takesEffects() const { return output != OutputKind::Other; }
};

// The facts of a container. The program plays anything it does not recognise by its first
// bytes as MPEG audio, so Unrecognised has MPEG audio's facts.
const ContainerFacts &containerFacts(Container container);

// libavformat's name for a song's format.
inline const char *demuxerOf(Container container)
{
    return containerFacts(container).demuxer;
}

// libavformat's name for reading an output of this kind; nullptr for Other.
const char *demuxerOf(OutputKind kind);

} // namespace tunora
