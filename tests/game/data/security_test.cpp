// The save file cipher against known answers and against implementations that share no
// code with it: a reference Rijndael written from the definition (checked against AES's
// published answers and OpenSSL's AES), RFC 6070's PBKDF2 answers, and save files made by
// an independent script (tests/fixtures/save/independent_save.py).
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <mcrypt.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/data_test_support.h"
#include "game/data/reference_rijndael.h"
#include "game/data/security.h"

namespace
{
std::vector<uint8_t> Hex(const std::string& h)
{
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const uint8_t* p, std::size_t n)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += {d[p[i] >> 4], d[p[i] & 15]};
    return s;
}

Security::Bytes32 B32(const std::vector<uint8_t>& v)
{
    Security::Bytes32 b{};
    std::copy(v.begin(), v.begin() + 32, b.begin());
    return b;
}

std::vector<uint8_t> RandomBytes(std::mt19937& rng, std::size_t n)
{
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

const std::string kCipherFixtures = std::string(LR_TEST_FIXTURES) + "/save/";
} // namespace

TEST(ReferenceRijndael, MatchesPublishedAesAnswersAndOpenSsl)
{
    // FIPS-197 appendix C: the 128-bit block is Rijndael's AES case.
    const auto pt = Hex("00112233445566778899aabbccddeeff");
    const std::pair<const char*, const char*> fips[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"}};
    for (auto [key, ct] : fips) {
        reference::Rijndael r(Hex(key), 16);
        auto b = pt;
        r.EncryptBlock(b.data());
        EXPECT_EQ(ToHex(b.data(), 16), ct) << key;
        r.DecryptBlock(b.data());
        EXPECT_EQ(b, pt);
    }
    std::mt19937 rng(7);
    for (int n = 0; n < 20; ++n) {
        const auto key = RandomBytes(rng, 32), block = RandomBytes(rng, 16);
        unsigned char out[32];
        int len = 0;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key.data(), nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, out, &len, block.data(), 16);
        EVP_CIPHER_CTX_free(ctx);
        auto mine = block;
        reference::Rijndael(key, 16).EncryptBlock(mine.data());
        EXPECT_EQ(ToHex(mine.data(), 16), ToHex(out, 16));
    }
}

TEST(Security, CipherMatchesKnownAnswersOfTheIndependentScript)
{
    std::ifstream f(kCipherFixtures + "rijndael256_kat.txt");
    ASSERT_TRUE(f) << "missing fixture";
    std::string line;
    int cases = 0;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string kind, key, a, b, c;
        in >> kind >> key >> a >> b;
        if (kind == "ecb") {
            // CBC with a zero IV over one block is ECB.
            auto data = Hex(a);
            ASSERT_TRUE(Security::CbcEncryptBlocks(B32(Hex(key)), Security::Bytes32{}, data.data(), 32));
            EXPECT_EQ(ToHex(data.data(), 32), b) << line;
            auto ref = Hex(a);
            reference::Rijndael(Hex(key), 32).EncryptBlock(ref.data());
            EXPECT_EQ(ToHex(ref.data(), 32), b) << "reference disagrees: " << line;
        } else if (kind == "cbc") {
            in >> c; // key iv plaintext ciphertext
            auto data = Hex(b);
            ASSERT_TRUE(Security::CbcEncryptBlocks(B32(Hex(key)), B32(Hex(a)), data.data(), data.size()));
            EXPECT_EQ(ToHex(data.data(), data.size()), c);
            ASSERT_TRUE(Security::CbcDecryptBlocks(B32(Hex(key)), B32(Hex(a)), data.data(), data.size()));
            EXPECT_EQ(ToHex(data.data(), data.size()), b);
        }
        ++cases;
    }
    EXPECT_GE(cases, 8);
    EXPECT_EQ(mcrypt_module_self_test(const_cast<char*>("rijndael-256"), nullptr), 0);
}

TEST(Security, CipherAgreesWithReferenceOnRandomInput)
{
    std::mt19937 rng(11);
    for (int n = 0; n < 30; ++n) {
        const auto key = B32(RandomBytes(rng, 32)), iv = B32(RandomBytes(rng, 32));
        const auto plain = RandomBytes(rng, 32 * std::size_t(1 + n % 4));
        auto lib = plain, ref = plain;
        ASSERT_TRUE(Security::CbcEncryptBlocks(key, iv, lib.data(), lib.size()));
        reference::Rijndael(std::vector<uint8_t>(key.begin(), key.end()), 32)
            .CbcEncrypt(iv.data(), ref.data(), ref.size());
        ASSERT_EQ(lib, ref);
    }
}

TEST(Security, Pbkdf2MatchesRfc6070)
{
    struct Case
    {
        std::string password, salt;
        int iterations;
        std::size_t length;
        const char* hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        const auto out = Security::Pbkdf2Sha1(c.password, c.salt, c.iterations, c.length);
        EXPECT_EQ(ToHex(out.data(), out.size()), c.hex) << c.password << " " << c.iterations;
    }
}

TEST(Security, FileLayoutIsSaltIvAndPaddedCiphertext)
{
    Security::Bytes32 salt, iv;
    for (int i = 0; i < 32; ++i) salt[std::size_t(i)] = uint8_t(i), iv[std::size_t(i)] = uint8_t(100 + i);
    const std::string plain =
        R"({"nCoins":1234,"level":42,"playCount":41,"keyCount":3,"firstTime":"05/09/2026 07:35:25"})";
    const std::string text = Security::EncryptWith(plain, "Tusk5820", salt, iv);
    // The independent script made this file from the same record, salt and IV.
    EXPECT_EQ(text, ReadText(kCipherFixtures + "independent_save.dat"));

    const auto raw = *Security::Base64Decode(text);
    ASSERT_EQ(raw.size(), 64 + 96u); // 88 bytes of JSON pad to three blocks
    EXPECT_TRUE(std::equal(salt.begin(), salt.end(), raw.begin()));
    EXPECT_TRUE(std::equal(iv.begin(), iv.end(), raw.begin() + 32));
    // Decrypting with the reference cipher shows the PKCS #7 padding bytes.
    const auto key = Security::DeriveKey("Tusk5820", salt.data(), 32);
    std::vector<uint8_t> ct(raw.begin() + 64, raw.end());
    reference::Rijndael(std::vector<uint8_t>(key.begin(), key.end()), 32).CbcDecrypt(iv.data(), ct.data(), ct.size());
    EXPECT_EQ(std::string(ct.begin(), ct.begin() + 88), plain);
    for (std::size_t i = 88; i < ct.size(); ++i) EXPECT_EQ(ct[i], 8);
}

TEST(Security, WholeBlockPlaintextGetsAFullPadBlock)
{
    for (std::size_t k : {1u, 2u, 3u}) {
        const std::string plain(32 * k, 'x');
        const auto raw = *Security::Base64Decode(Security::Encrypt(plain, "Tusk5820"));
        EXPECT_EQ(raw.size(), 64 + 32 * (k + 1));
        EXPECT_EQ(Security::Decrypt(Security::Encrypt(plain, "Tusk5820"), "Tusk5820"), plain);
    }
    EXPECT_EQ(Security::Decrypt(Security::Encrypt("", "Tusk5820"), "Tusk5820"), "");
}

TEST(Security, RoundTripKeepsUtf8AndSaltsDiffer)
{
    const std::string plain = "{\"firstTime\":\"9 мая 2026 г. 7:35:25 — 午後\"}";
    const std::string a = Security::Encrypt(plain, "Tusk5820"), b = Security::Encrypt(plain, "Tusk5820");
    EXPECT_NE(a, b) << "new salt and IV every time";
    EXPECT_EQ(Security::Decrypt(a, "Tusk5820"), plain);
    EXPECT_EQ(Security::Decrypt(b, "Tusk5820"), plain);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
}

TEST(Security, ReadsFilesOfTheIndependentWriter)
{
    for (const char* name : {"independent_save.dat", "independent_us_culture.dat", "independent_utf8.dat"}) {
        const std::string plain = Security::Decrypt(ReadText(kCipherFixtures + name), "Tusk5820");
        EXPECT_EQ(plain.front(), '{') << name;
        EXPECT_EQ(plain.back(), '}') << name;
    }
    EXPECT_NE(Security::Decrypt(ReadText(kCipherFixtures + "independent_utf8.dat"), "Tusk5820").find("мая"),
              std::string::npos);
}

TEST(Security, DecryptRejectsBadInput)
{
    const std::string good = Security::Encrypt("{}", "Tusk5820");
    const std::string shortText = Security::Base64Encode(reinterpret_cast<const uint8_t*>(good.data()), 63);
    const std::string noCipher = good.substr(0, 88); // salt and IV only
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty"},
        {"not base64 at all!", "not Base64"},
        {"QUJD=", "bad padding position"},
        {shortText, "fewer than 64 bytes"},
        {noCipher, "no ciphertext"},
        {good.substr(0, good.size() - 4), "not whole blocks"},
    };
    for (const auto& [text, what] : cases) {
        EXPECT_FALSE(Security::TryDecrypt(text, "Tusk5820")) << what;
        EXPECT_THROW(Security::Decrypt(text, "Tusk5820"), std::runtime_error) << what;
    }
}

TEST(Security, AWrongPasswordOrADamagedLastBlockIsRefusedByItsPadding)
{
    // The cipher has no check of its own: a wrong password or a damaged last block shows in the
    // padding, which a random block passes about once in 256 (each save has its own salt), and
    // never gives the text back. A damaged earlier block cannot be seen at all.
    int refusedWrong = 0;
    int refusedDamaged = 0;
    for (int i = 0; i < 64; ++i) {
        const std::string good = Security::Encrypt("{}", "Tusk5820");
        const std::optional<std::string> wrong = Security::TryDecrypt(good, "Wrong123");
        EXPECT_NE(wrong.value_or(""), "{}");
        refusedWrong += !wrong;
        std::string lastBlockDamaged = good;
        lastBlockDamaged[lastBlockDamaged.size() - 6] ^= 1;
        const std::optional<std::string> damaged = Security::TryDecrypt(lastBlockDamaged, "Tusk5820");
        EXPECT_NE(damaged.value_or(""), "{}");
        refusedDamaged += !damaged;
    }
    EXPECT_GE(refusedWrong, 56);
    EXPECT_GE(refusedDamaged, 56);
}

TEST(Security, Base64ToleratesLineBreaksOfOtherWriters)
{
    const std::string good = Security::Encrypt("{\"level\":3}", "Tusk5820");
    std::string wrapped;
    for (std::size_t i = 0; i < good.size(); i += 76) wrapped += good.substr(i, 76) + "\r\n";
    EXPECT_EQ(Security::Decrypt(wrapped, "Tusk5820"), "{\"level\":3}");
    const uint8_t bytes[] = {0xFB, 0xFF, 0x00, 0x41};
    for (std::size_t n = 0; n <= 4; ++n)
        EXPECT_EQ(*Security::Base64Decode(Security::Base64Encode(bytes, n)), std::vector<uint8_t>(bytes, bytes + n));
    EXPECT_EQ(Security::Base64Encode(bytes, 4), "+/8AQQ==");
}
