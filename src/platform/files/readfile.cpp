#include "fileio.h"

#include <cstring>
#include <utility>

// The reads of an open file that do not depend on the system: the kept head and tail.
namespace tunora {

void ReadFile::keep(KeptBytes &kept, qint64 offset, qint64 count) const
{
    QByteArray bytes(count, Qt::Uninitialized);
    const qint64 n = readFromSystem(offset, bytes.data(), count);
    if (n <= 0) // nothing kept: later reads ask the system and see its error
        return;
    bytes.truncate(n);
    kept = {offset, std::move(bytes)};
}

void ReadFile::keepEnds(qint64 head, qint64 tail)
{
    if (!isOpen())
        return;
    const qint64 headEnd = qBound<qint64>(0, head, m_size);
    keep(m_head, 0, headEnd);
    const qint64 tailBegin = qMax(headEnd, m_size - qMax<qint64>(0, tail));
    keep(m_tail, tailBegin, m_size - tailBegin);
}

qint64 ReadFile::readAt(qint64 offset, char *buffer, qint64 count) const
{
    for (const KeptBytes *kept : {&m_head, &m_tail}) {
        if (count >= 0 && !kept->bytes.isEmpty() && kept->holds(offset, count)) {
            std::memcpy(buffer, kept->bytes.constData() + (offset - kept->offset), size_t(count));
            return count;
        }
    }
    return readFromSystem(offset, buffer, count);
}

} // namespace tunora
