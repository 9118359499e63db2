#pragma once

#include "platform/files/fileio.h"

// A song opened to be cut or merged.
namespace tunora {

// Finding a song's kind looks at its head (container, ID3v2 tags, info frame, the search for
// the first frame) and its tail (ID3v1 and APEv2 tags, the last frame) in many small reads:
// both are read once here, so the rest of the song is read only where the cut needs it.
ReadFile openSong(const FilePath &path);

} // namespace tunora
