// The preferences file from anywhere: reading must never crash, and what is read is written
// back and read again as the same values (a setting never changes type or value on a save).
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "engine/prefs/preference_store.h"

using engine::PreferenceStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto values = PreferenceStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!values) return 0;
    const std::string text = PreferenceStore::Serialize(*values);
    const auto again = PreferenceStore::Parse(text, "fuzz (written back)");
    if (!again || again->size() != values->size()) std::abort();
    for (const auto& [key, value] : *values) {
        const auto it = again->find(key);
        if (it == again->end() || it->second.index() != value.index()) std::abort();
        if (!(it->second == value)) std::abort();
    }
    // Writing is stable: the same values give the same text.
    if (PreferenceStore::Serialize(*again) != text) std::abort();
    return 0;
}
