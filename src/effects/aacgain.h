#pragma once

#include "effects/ringtoneeffects.h"

#include <QByteArray>

// Fades and level changes of an M4A file without re-encoding it: each AAC packet's channel
// streams move their global gain (1.5 dB a step) in place, the file's other bytes left as
// they are.
namespace tunora {

// Every packet lowered along the fades of `effects` (to the step at or below the curve, as an
// MP3 granule) and moved by `levelSteps` more, each held to what its scalefactors allow. False
// when the file is not plain AAC-LC, has a packet that cannot be read as such, or there is no
// stream-copy module to list its packets: `file` is unchanged.
bool applyAacGains(QByteArray &file, const RingtoneEffects &effects, int levelSteps = 0);

} // namespace tunora
