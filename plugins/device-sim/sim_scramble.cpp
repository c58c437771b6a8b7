/*
 * Implements the mouse's reversible report scrambling and the eight-byte checksum. scramble swaps
 * byte pairs, XORs bytes 1 to 6 with the key, rotates the report read as a big-endian 64-bit
 * number left by 3 bits and adds a fixed offset to each byte. unscramble undoes these steps in
 * reverse order, so unscramble(scramble(r)) gives back r. keyFromPassword yields a key only for
 * passwords of exactly six characters.
 */
#include "sim_scramble.h"

#include <cstddef>
#include <utility>

namespace clicksmith::sim {
namespace {

constexpr std::array<std::uint8_t, 8> kOffsets{0x25, 0xF6, 0xE4, 0x76, 0x47, 0x54, 0xE6, 0x76};

// Byte 0 becomes the most significant byte; fromNumber writes it back the same way.
std::uint64_t toNumber(const Report8& r) {
    std::uint64_t v = 0;
    for (std::uint8_t b : r) {
        v = (v << 8) | b;
    }
    return v;
}

void fromNumber(Report8& r, std::uint64_t v) {
    for (int i = 7; i >= 0; --i) {
        r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v & 0xFF);
        v >>= 8;
    }
}

// The four pairs do not overlap, so a second call restores the report; both directions use it.
void swapPairs(Report8& r) {
    std::swap(r[0], r[5]);
    std::swap(r[1], r[4]);
    std::swap(r[2], r[7]);
    std::swap(r[3], r[6]);
}

// Bytes 0 and 7 are left alone; XOR makes this step its own inverse.
void xorKey(Report8& r, const ScrambleKey& key) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        r[i + 1] ^= key[i];
    }
}

// Length of the UTF-8 sequence starting at s[i] and its code point, or 0 when it is not valid.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // Lead-byte masks: a 2-byte sequence keeps 5 bits, 3 keeps 4 and 4 keeps 3. For example C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9.
    std::size_t len = lead < 0x80           ? 1
                      : (lead >> 5) == 0x6  ? 2
                      : (lead >> 4) == 0xE  ? 3
                      : (lead >> 3) == 0x1E ? 4
                                            : 0;
    if (len == 0 || i + len > s.size()) {
        return 0;
    }
    cp = len == 1 ? lead : lead & (0x3F >> (len - 1));
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

} // namespace

std::optional<ScrambleKey> keyFromPassword(std::string_view password) {
    ScrambleKey key{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < password.size();) {
        char32_t cp = 0;
        std::size_t len = decodeUtf8(password, i, cp);
        if (len == 0) {
            cp = static_cast<unsigned char>(password[i]);
            len = 1;
        }
        // Characters past the sixth are still counted, so a longer password yields no key.
        if (count < key.size()) {
            key[count] = static_cast<std::uint8_t>(cp & 0xFF);
        }
        ++count;
        i += len;
    }
    if (count != key.size()) {
        return std::nullopt;
    }
    return key;
}

void scramble(Report8& r, const ScrambleKey& key) {
    swapPairs(r);
    xorKey(r, key);
    const std::uint64_t v = toNumber(r);
    // A left rotation by 3: the top three bits wrap around to the bottom.
    fromNumber(r, (v << 3) | (v >> 61));
    // The uint8_t cast makes the addition wrap modulo 256, which the subtraction in unscramble
    // reverses.
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<std::uint8_t>(r[i] + kOffsets[i]);
    }
}

void unscramble(Report8& r, const ScrambleKey& key) {
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<std::uint8_t>(r[i] - kOffsets[i]);
    }
    const std::uint64_t v = toNumber(r);
    fromNumber(r, (v >> 3) | (v << 61));
    xorKey(r, key);
    swapPairs(r);
}

bool checksumValid(const Report8& r) {
    unsigned sum = 0;
    for (std::uint8_t b : r) {
        sum += b;
    }
    return (sum & 0xFF) == 0xFF;
}

// Makes byte 7 complete the sum: if bytes 0 to 6 add up to 0x8B, byte 7 becomes 0x74 and the total
// is 0xFF.
void setChecksum(Report8& r) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        sum += r[i];
    }
    r[7] = static_cast<std::uint8_t>(0xFF - (sum & 0xFF));
}

} // namespace clicksmith::sim
