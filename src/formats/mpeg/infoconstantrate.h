#pragma once

#include <QtGlobal>

// Whether a song is CBR without walking all its frames. An encoder that writes a CBR song
// puts an Info header first that counts its frames and bytes; while the file is as the
// encoder left it, those counts still match it exactly, and every frame has the first one's
// bit rate.
namespace tunora {

class ReadFile;
struct AudioBounds;
struct MpegHeader;

// True when the song has an Info header (not Xing or VBRI) whose byte count is the stream's
// bytes from the Info frame to the end of the audio, the first frame follows the Info frame
// directly, the stream after it is as long as the counted frames are at the first frame's
// bit rate (padding aside), and its last frame, at the end of the audio, has that bit rate
// too. Anything else is left to the walk over every frame.
bool infoVouchesConstantRate(const ReadFile &file, const AudioBounds &audio, const MpegHeader &first,
                             qint64 firstOffset);

} // namespace tunora
