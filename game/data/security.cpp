#include "game/data/security.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mcrypt.h>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

#include "engine/core/log.h"

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// One libmcrypt "rijndael-256" CBC handle, closed on scope exit.
class Rijndael256Cbc
{
public:
    Rijndael256Cbc(const Security::Bytes32& key, const Security::Bytes32& iv)
    {
        td_ = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
        if (td_ == MCRYPT_FAILED) return;
        // libmcrypt takes non-const buffers; it copies both.
        Security::Bytes32 k = key, v = iv;
        ok_ = mcrypt_generic_init(td_, k.data(), static_cast<int>(k.size()), v.data()) >= 0;
        OPENSSL_cleanse(k.data(), k.size());
    }
    ~Rijndael256Cbc()
    {
        if (td_ == MCRYPT_FAILED) return;
        if (ok_) mcrypt_generic_deinit(td_);
        mcrypt_module_close(td_);
    }
    Rijndael256Cbc(const Rijndael256Cbc&) = delete;
    Rijndael256Cbc& operator=(const Rijndael256Cbc&) = delete;

    bool Encrypt(uint8_t* data, std::size_t n) { return ok_ && mcrypt_generic(td_, data, static_cast<int>(n)) == 0; }
    bool Decrypt(uint8_t* data, std::size_t n) { return ok_ && mdecrypt_generic(td_, data, static_cast<int>(n)) == 0; }

private:
    MCRYPT td_ = MCRYPT_FAILED;
    bool ok_ = false;
};

bool FillRandom(uint8_t* out, std::size_t n)
{
#ifdef __EMSCRIPTEN__
    // In a browser: its cryptographic source (crypto.getRandomValues), at most 256 bytes a call.
    while (n > 0) {
        const std::size_t chunk = n < 256 ? n : 256;
        if (::getentropy(out, chunk) != 0) break;
        out += chunk;
        n -= chunk;
    }
#else
    while (n > 0) {
        const ssize_t got = ::getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
#endif
    if (n == 0) return true;
    // Kernels without getrandom: the same source through the device file.
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (n > 0) {
        const ssize_t got = ::read(fd, out, n);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    ::close(fd);
    return true;
}

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

void Fail(std::string* error, const char* why)
{
    if (error) *error = why;
}
} // namespace

Security::Bytes32 Security::Generate256BitsOfRandomEntropy()
{
    Bytes32 out{};
    if (!FillRandom(out.data(), out.size())) {
        // No secure source at all: fail loudly rather than write a predictable salt.
        engine::Log::Error("Security: the system's random source is not available");
        throw std::runtime_error("no cryptographic random source");
    }
    return out;
}

std::vector<uint8_t> Security::Pbkdf2Sha1(std::string_view password, std::string_view salt, int iterations,
                                          std::size_t length)
{
    std::vector<uint8_t> out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

Security::Bytes32 Security::DeriveKey(std::string_view passPhrase, const uint8_t* salt, std::size_t saltLength)
{
    Bytes32 key{};
    if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt, static_cast<int>(saltLength),
                          DerivationIterations, EVP_sha1(), static_cast<int>(key.size()), key.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

bool Security::CbcEncryptBlocks(const Bytes32& key, const Bytes32& iv, uint8_t* data, std::size_t length)
{
    if (length % BlockBytes != 0) return false;
    Rijndael256Cbc c(key, iv);
    return c.Encrypt(data, length);
}

bool Security::CbcDecryptBlocks(const Bytes32& key, const Bytes32& iv, uint8_t* data, std::size_t length)
{
    if (length % BlockBytes != 0) return false;
    Rijndael256Cbc c(key, iv);
    return c.Decrypt(data, length);
}

std::string Security::Base64Encode(const uint8_t* data, std::size_t length)
{
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (length - i == 1) {
        const uint32_t v = uint32_t(data[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (length - i == 2) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Security::Base64Decode(std::string_view text)
{
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int inGroup = 0; // symbols of the current group of four
    int pad = 0;     // "=" seen; only more "=" or whitespace may follow
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // Padding only as the last one or two symbols of a group, after at least two data symbols.
            if (inGroup + pad < 2) return std::nullopt;
            ++pad;
            if (inGroup + pad > 4) return std::nullopt;
            continue;
        }
        if (pad > 0) return std::nullopt;
        const int v = Base64Value(c);
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | uint32_t(v);
        if (++inGroup == 4) {
            out.push_back(uint8_t(acc >> 16));
            out.push_back(uint8_t(acc >> 8));
            out.push_back(uint8_t(acc));
            acc = 0;
            inGroup = 0;
        }
    }
    if (pad > 0) {
        if (inGroup + pad != 4) return std::nullopt;
        // Stray low bits of the last symbol are ignored, as common decoders do.
        if (inGroup == 2) {
            out.push_back(uint8_t(acc >> 4));
        } else {
            out.push_back(uint8_t(acc >> 10));
            out.push_back(uint8_t(acc >> 2));
        }
    } else if (inGroup != 0) {
        return std::nullopt;
    }
    return out;
}

std::string Security::EncryptWith(std::string_view plainText, std::string_view passPhrase, const Bytes32& salt,
                                  const Bytes32& iv)
{
    const std::size_t padLen = BlockBytes - plainText.size() % BlockBytes; // 1..32
    std::vector<uint8_t> buf(2 * BlockBytes + plainText.size() + padLen);
    std::memcpy(buf.data(), salt.data(), BlockBytes);
    std::memcpy(buf.data() + BlockBytes, iv.data(), BlockBytes);
    if (!plainText.empty()) std::memcpy(buf.data() + 2 * BlockBytes, plainText.data(), plainText.size());
    std::memset(buf.data() + 2 * BlockBytes + plainText.size(), int(padLen), padLen);
    Bytes32 key = DeriveKey(passPhrase, salt.data(), salt.size());
    const bool ok = CbcEncryptBlocks(key, iv, buf.data() + 2 * BlockBytes, buf.size() - 2 * BlockBytes);
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok) throw std::runtime_error("Rijndael-256 CBC is not available");
    return Base64Encode(buf.data(), buf.size());
}

std::string Security::Encrypt(std::string_view plainText, std::string_view passPhrase)
{
    const Bytes32 salt = Generate256BitsOfRandomEntropy();
    const Bytes32 iv = Generate256BitsOfRandomEntropy();
    return EncryptWith(plainText, passPhrase, salt, iv);
}

std::optional<std::string> Security::TryDecrypt(std::string_view cipherText, std::string_view passPhrase,
                                                std::string* error)
{
    auto bytes = Base64Decode(cipherText);
    if (!bytes) return Fail(error, "not Base64"), std::nullopt;
    if (bytes->size() < 2 * BlockBytes) return Fail(error, "shorter than salt and IV"), std::nullopt;
    const std::size_t cipherLen = bytes->size() - 2 * BlockBytes;
    if (cipherLen == 0 || cipherLen % BlockBytes != 0)
        return Fail(error, "ciphertext is not a whole number of blocks"), std::nullopt;
    Bytes32 iv;
    std::memcpy(iv.data(), bytes->data() + BlockBytes, BlockBytes);
    Bytes32 key;
    try {
        key = DeriveKey(passPhrase, bytes->data(), BlockBytes);
    } catch (const std::exception&) {
        return Fail(error, "key derivation failed"), std::nullopt;
    }
    uint8_t* data = bytes->data() + 2 * BlockBytes;
    const bool ok = CbcDecryptBlocks(key, iv, data, cipherLen);
    OPENSSL_cleanse(key.data(), key.size());
    if (!ok) return Fail(error, "Rijndael-256 CBC is not available"), std::nullopt;
    const uint8_t pad = data[cipherLen - 1];
    if (pad == 0 || pad > BlockBytes)
        return Fail(error, "bad padding (wrong pass phrase or damaged file)"), std::nullopt;
    for (std::size_t i = cipherLen - pad; i < cipherLen; ++i)
        if (data[i] != pad) return Fail(error, "bad padding (wrong pass phrase or damaged file)"), std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), cipherLen - pad);
}

std::string Security::Decrypt(std::string_view cipherText, std::string_view passPhrase)
{
    std::string error;
    auto plain = TryDecrypt(cipherText, passPhrase, &error);
    if (!plain) throw std::runtime_error("cannot decrypt: " + error);
    return *plain;
}
