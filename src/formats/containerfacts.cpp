/*
 * Holds one row of facts per Container and answers lookups by a linear search of that table.
 * containerFacts falls back to the first row, MPEG audio, and demuxerOf returns the demuxer of the
 * first row with the asked output kind.
 */
#include "formats/containerfacts.h"

#include <array>

namespace tunora {

namespace {

constexpr std::array kFacts{
    ContainerFacts{Container::Unrecognised, "mp3", nullptr, nullptr, OutputKind::Mpeg},
    ContainerFacts{Container::Wav, "wav", "wav", nullptr, OutputKind::Wav},
    ContainerFacts{Container::Asf, "asf", nullptr, nullptr, OutputKind::Other},
    ContainerFacts{Container::Flac, "flac", "flac", nullptr, OutputKind::Flac},
    ContainerFacts{Container::Ogg, "ogg", "ogg", nullptr, OutputKind::Other},
    // M4A first; the wider MP4 for codecs an M4A cannot hold.
    ContainerFacts{Container::Mp4, "mov", "ipod", "mp4", OutputKind::Aac},
};

} // namespace

const ContainerFacts &containerFacts(Container container)
{
    for (const ContainerFacts &facts : kFacts) {
        if (facts.container == container)
            return facts;
    }
    // Every enumerator has a row, so this is reached only with a value outside the enum.
    return kFacts.front();
}

const char *demuxerOf(OutputKind kind)
{
    // ASF and Ogg share Other but their demuxers differ, so no single name fits.
    if (kind == OutputKind::Other)
        return nullptr;
    for (const ContainerFacts &facts : kFacts) {
        if (facts.output == kind)
            return facts.demuxer;
    }
    return nullptr;
}

} // namespace tunora
