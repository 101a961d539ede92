#pragma once
// A small Rijndael written from the algorithm definition for the compatibility tests: any
// block and key of 128, 192 or 256 bits. Slow and plain on purpose; it shares nothing with
// the library the game uses.
#include <array>
#include <cstdint>
#include <vector>

namespace reference
{
inline uint8_t XTime(uint8_t a) { return uint8_t((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }

inline uint8_t Mul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

struct Tables
{
    std::array<uint8_t, 256> sbox{}, inv{};
    Tables()
    {
        // Inverse in GF(2^8) by search, then the affine transform.
        for (int x = 0; x < 256; ++x) {
            uint8_t b = 0;
            for (int y = 1; x && y < 256; ++y)
                if (Mul(uint8_t(x), uint8_t(y)) == 1) {
                    b = uint8_t(y);
                    break;
                }
            uint8_t s = b;
            for (int k = 1; k <= 4; ++k) s ^= uint8_t((b << k) | (b >> (8 - k)));
            sbox[x] = uint8_t(s ^ 0x63);
        }
        for (int x = 0; x < 256; ++x) inv[sbox[x]] = uint8_t(x);
    }
};

inline const Tables& T()
{
    static const Tables t;
    return t;
}

class Rijndael
{
public:
    Rijndael(const std::vector<uint8_t>& key, int blockBytes)
        : nb_(blockBytes / 4), nk_(int(key.size()) / 4), nr_((nb_ > nk_ ? nb_ : nk_) + 6)
    {
        w_.resize(std::size_t(nb_ * (nr_ + 1)));
        for (int i = 0; i < nk_; ++i)
            for (int j = 0; j < 4; ++j) w_[i][j] = key[std::size_t(4 * i + j)];
        uint8_t rcon = 1;
        for (int i = nk_; i < nb_ * (nr_ + 1); ++i) {
            std::array<uint8_t, 4> t = w_[i - 1];
            if (i % nk_ == 0) {
                t = {T().sbox[t[1]], T().sbox[t[2]], T().sbox[t[3]], T().sbox[t[0]]};
                t[0] ^= rcon;
                rcon = XTime(rcon);
            } else if (nk_ > 6 && i % nk_ == 4) {
                for (auto& b : t) b = T().sbox[b];
            }
            for (int j = 0; j < 4; ++j) w_[i][j] = uint8_t(w_[i - nk_][j] ^ t[j]);
        }
    }

    void EncryptBlock(uint8_t* b) const
    {
        AddRoundKey(b, 0);
        for (int r = 1; r <= nr_; ++r) {
            for (int i = 0; i < 4 * nb_; ++i) b[i] = T().sbox[b[i]];
            ShiftRows(b, false);
            if (r != nr_) MixColumns(b, {2, 3, 1, 1});
            AddRoundKey(b, r);
        }
    }
    void DecryptBlock(uint8_t* b) const
    {
        AddRoundKey(b, nr_);
        for (int r = nr_ - 1; r >= 0; --r) {
            ShiftRows(b, true);
            for (int i = 0; i < 4 * nb_; ++i) b[i] = T().inv[b[i]];
            AddRoundKey(b, r);
            if (r != 0) MixColumns(b, {14, 11, 13, 9});
        }
    }
    void CbcEncrypt(const uint8_t* iv, uint8_t* data, std::size_t n) const
    {
        const int bs = 4 * nb_;
        std::vector<uint8_t> prev(iv, iv + bs);
        for (std::size_t o = 0; o < n; o += std::size_t(bs)) {
            for (int i = 0; i < bs; ++i) data[o + std::size_t(i)] ^= prev[std::size_t(i)];
            EncryptBlock(data + o);
            prev.assign(data + o, data + o + bs);
        }
    }
    void CbcDecrypt(const uint8_t* iv, uint8_t* data, std::size_t n) const
    {
        const int bs = 4 * nb_;
        std::vector<uint8_t> prev(iv, iv + bs), cur;
        for (std::size_t o = 0; o < n; o += std::size_t(bs)) {
            cur.assign(data + o, data + o + bs);
            DecryptBlock(data + o);
            for (int i = 0; i < bs; ++i) data[o + std::size_t(i)] ^= prev[std::size_t(i)];
            prev = cur;
        }
    }

private:
    void AddRoundKey(uint8_t* b, int r) const
    {
        for (int c = 0; c < nb_; ++c)
            for (int j = 0; j < 4; ++j) b[4 * c + j] ^= w_[std::size_t(r * nb_ + c)][std::size_t(j)];
    }
    void ShiftRows(uint8_t* b, bool inverse) const
    {
        // Row offsets: 1, 2, 3 for 128- and 192-bit blocks; 1, 3, 4 for 256-bit blocks.
        const int off[4] = {0, 1, nb_ == 8 ? 3 : 2, nb_ == 8 ? 4 : 3};
        for (int row = 1; row < 4; ++row) {
            uint8_t v[8];
            for (int c = 0; c < nb_; ++c) v[c] = b[4 * c + row];
            for (int c = 0; c < nb_; ++c)
                b[4 * c + row] = inverse ? v[(c - off[row] + nb_) % nb_] : v[(c + off[row]) % nb_];
        }
    }
    void MixColumns(uint8_t* b, std::array<uint8_t, 4> m) const
    {
        for (int c = 0; c < nb_; ++c) {
            uint8_t* s = b + 4 * c;
            const uint8_t a0 = s[0], a1 = s[1], a2 = s[2], a3 = s[3];
            s[0] = uint8_t(Mul(a0, m[0]) ^ Mul(a1, m[1]) ^ Mul(a2, m[2]) ^ Mul(a3, m[3]));
            s[1] = uint8_t(Mul(a0, m[3]) ^ Mul(a1, m[0]) ^ Mul(a2, m[1]) ^ Mul(a3, m[2]));
            s[2] = uint8_t(Mul(a0, m[2]) ^ Mul(a1, m[3]) ^ Mul(a2, m[0]) ^ Mul(a3, m[1]));
            s[3] = uint8_t(Mul(a0, m[1]) ^ Mul(a1, m[2]) ^ Mul(a2, m[3]) ^ Mul(a3, m[0]));
        }
    }

    int nb_, nk_, nr_;
    std::vector<std::array<uint8_t, 4>> w_;
};
} // namespace reference
