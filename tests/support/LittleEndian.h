#pragma once
// Little-endian fields of hand-made files, as BMP and cursor files store them. Header-only
// and free of Qt, so that codec tests can use it.
#include <cstddef>
#include <cstdint>
#include <vector>

// The low `bytes` bytes of v at b[at..]; the bytes must be there.
inline void PutLe(std::vector<uint8_t>& b, std::size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(std::vector<uint8_t>& b, std::size_t at, uint32_t v) { PutLe(b, at, v, 2); }
inline void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) { PutLe(b, at, v, 4); }

// The same after the last byte.
inline void Append16(std::vector<uint8_t>& b, uint32_t v)
{
    b.resize(b.size() + 2);
    Put16(b, b.size() - 2, v);
}
inline void Append32(std::vector<uint8_t>& b, uint32_t v)
{
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}

inline uint32_t GetLe(const std::vector<uint8_t>& b, std::size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    return v;
}
inline uint32_t Get16(const std::vector<uint8_t>& b, std::size_t at) { return GetLe(b, at, 2); }
inline uint32_t Get32(const std::vector<uint8_t>& b, std::size_t at) { return GetLe(b, at, 4); }
