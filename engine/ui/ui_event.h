#pragma once
// A list of callbacks fired by a UI control (a button's click, a slider's new value).
// Listeners are set in code; a listener that throws is logged and the others still run.
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/log.h"

namespace engine
{
template <class... Args>
class UiEvent
{
public:
    using Listener = std::function<void(Args...)>;

    /// Returns an id for RemoveListener.
    int AddListener(Listener fn)
    {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id)
    {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    /// Calls every listener in the order added; listeners may add or remove listeners meanwhile.
    void Invoke(Args... args) const
    {
        if (listeners_.empty()) return;
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (!e.fn) continue;
            try {
                e.fn(args...);
            } catch (const std::exception& ex) {
                Log::Errorf("[UI] a listener failed: {}", ex.what());
            } catch (...) {
                Log::Error("[UI] a listener failed");
            }
        }
    }

private:
    struct Entry
    {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};
} // namespace engine
