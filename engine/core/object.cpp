#include "engine/core/object.h"

#include <atomic>

namespace engine
{
std::vector<HandleTable::Entry>& HandleTable::entries()
{
    static std::vector<Entry> e(1); // slot 0 is never used
    table_ = &e;
    return e;
}

std::vector<uint32_t>& HandleTable::freeList()
{
    static std::vector<uint32_t> f;
    return f;
}

HandleTable::Handle HandleTable::Acquire(Object* obj)
{
    auto& es = entries();
    auto& fl = freeList();
    uint32_t index;
    if (!fl.empty()) {
        index = fl.back();
        fl.pop_back();
    } else {
        index = static_cast<uint32_t>(es.size());
        es.push_back({});
    }
    es[index].object = obj;
    return {index, es[index].generation};
}

void HandleTable::Release(Handle h)
{
    auto& es = entries();
    if (h.index == 0 || h.index >= es.size() || es[h.index].generation != h.generation) return;
    es[h.index].object = nullptr;
    if (++es[h.index].generation == 0) es[h.index].generation = 1;
    freeList().push_back(h.index);
}

std::size_t HandleTable::LiveCount() { return entries().size() - 1 - freeList().size(); }

static std::atomic<int64_t> g_nextInstanceId{1};

Object::Object() : handle_(HandleTable::Acquire(this)), instanceId_(g_nextInstanceId++) {}

Object::~Object() { HandleTable::Release(handle_); }
} // namespace engine
