#pragma once
// The save file cipher: Base64 of salt (32 bytes), IV (32 bytes) and Rijndael ciphertext
// with a 256-bit block and a 256-bit key in CBC mode, PKCS #7 padded to 32 bytes; the key
// comes from the pass phrase by PBKDF2-HMAC-SHA1 over the salt, 1000 iterations.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Security
{
public:
    static constexpr int Keysize = 256; ///< bits of salt, IV, key and block
    static constexpr int DerivationIterations = 1000;
    static constexpr std::size_t BlockBytes = Keysize / 8;

    using Bytes32 = std::array<uint8_t, BlockBytes>;

    /// Base64 text of a fresh salt and IV followed by the ciphertext of plainText.
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
    /// The plaintext; throws std::runtime_error on bad Base64, a short text or bad padding.
    static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);
    /// 32 bytes from the system's cryptographic random source.
    static Bytes32 Generate256BitsOfRandomEntropy();

    /// Decrypt without exceptions: none on any failure, with the reason in error.
    static std::optional<std::string> TryDecrypt(std::string_view cipherText, std::string_view passPhrase,
                                                 std::string* error = nullptr);
    /// Encrypt with a given salt and IV (known-answer tests and fixtures).
    static std::string EncryptWith(std::string_view plainText, std::string_view passPhrase, const Bytes32& salt,
                                   const Bytes32& iv);

    // The building blocks, for tests and tools.
    static Bytes32 DeriveKey(std::string_view passPhrase, const uint8_t* salt, std::size_t saltLength);
    /// PBKDF2-HMAC-SHA1 with any iteration count and output length.
    static std::vector<uint8_t> Pbkdf2Sha1(std::string_view password, std::string_view salt, int iterations,
                                           std::size_t length);
    /// Rijndael-256 CBC over whole 32-byte blocks, no padding; false if the library fails.
    static bool CbcEncryptBlocks(const Bytes32& key, const Bytes32& iv, uint8_t* data, std::size_t length);
    static bool CbcDecryptBlocks(const Bytes32& key, const Bytes32& iv, uint8_t* data, std::size_t length);
    static std::string Base64Encode(const uint8_t* data, std::size_t length);
    /// Standard alphabet with "=" padding; whitespace is skipped; none on any other fault.
    static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);
};
