#pragma once

#include "formats/container.h"
#include "formats/markedspan.h"

// A recognised container cut as that container: a file of the same kind that holds the
// marked stretch and plays on its own. Nothing is decoded or re-encoded.
namespace tunora {

class AtomicFileWriter;
class ReadFile;

// `container` is what detectContainer found, never Unrecognised.
ContainerCut cutContainer(Container container, const ReadFile &source, MarkedSpan span, AtomicFileWriter &out);

} // namespace tunora
