#include "cutting/songfile.h"

namespace tunora {

namespace {
// Tags, an info frame and the first frames of a song with no large picture. The frame walk
// reads on from there in large chunks of its own; keeping its first one here too would copy
// it twice.
constexpr qint64 kKeptHead = 16 * 1024;
// An ID3v1 tag, an APEv2 footer and the last frame before them.
constexpr qint64 kKeptTail = 4 * 1024;
} // namespace

ReadFile openSong(const FilePath &path)
{
    ReadFile file(path);
    file.keepEnds(kKeptHead, kKeptTail);
    return file;
}

} // namespace tunora
