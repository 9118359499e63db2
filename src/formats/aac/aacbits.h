#pragma once

#include <cstdint>
#include <span>

// Reads an AAC block most significant bit first. A read past the end gives zeros and marks
// the reader failed, so a parse checks once, where it matters, instead of after every read.
namespace tunora::aac {

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint32_t read(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 1) | bit();
        return value;
    }

    uint32_t bit()
    {
        if (m_pos >= int64_t(m_bytes.size()) * 8) {
            m_failed = true;
            return 0;
        }
        const uint32_t b = (m_bytes[size_t(m_pos >> 3)] >> (7 - (m_pos & 7))) & 1u;
        ++m_pos;
        return b;
    }

    void skip(int64_t count)
    {
        m_pos += count;
        if (m_pos > int64_t(m_bytes.size()) * 8)
            m_failed = true;
    }

    void alignToByte() { m_pos = (m_pos + 7) & ~int64_t(7); }

    int64_t position() const { return m_pos; }
    bool failed() const { return m_failed; }

private:
    std::span<const uint8_t> m_bytes;
    int64_t m_pos = 0;
    bool m_failed = false;
};

} // namespace tunora::aac
