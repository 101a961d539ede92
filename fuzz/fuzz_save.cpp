// Save files from anywhere: the cipher's decoding and the record mapping must never crash,
// and what the game writes must read back exactly. The first byte picks the path:
// 0 a save file's text, 1 a decrypted JSON text, 2 a plaintext to encrypt and read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/data/local_date_time.h"
#include "game/data/profile.h"
#include "game/data/security.h"

namespace
{
constexpr const char* kPass = "Tusk5820";

void MapRecord(std::string_view json)
{
    const auto mapped = Profile::FromJson(json);
    if (!mapped) return;
    (void)LocalDateTime::Parse(mapped->data.firstTime);
    // A record the game writes reads back as the same record, exactly.
    const auto again = Profile::FromJson(Profile::ToJson(mapped->data));
    if (!again || !again->exact || !(again->data == mapped->data)) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        if (auto plain = Security::TryDecrypt(rest, kPass)) MapRecord(*plain);
        break;
    case 1: MapRecord(rest); break;
    default: {
        Security::Bytes32 salt{}, iv{};
        for (std::size_t i = 0; i < 32; ++i) salt[i] = uint8_t(i), iv[i] = uint8_t(255 - i);
        const std::string file = Security::EncryptWith(rest, kPass, salt, iv);
        const auto plain = Security::TryDecrypt(file, kPass);
        if (!plain || *plain != rest) std::abort();
        MapRecord(*plain);
        break;
    }
    }
    return 0;
}
