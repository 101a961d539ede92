#include "game/data/event_manager.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

bool EventManager::ValidType(EventType type, const char* operation)
{
    const int v = static_cast<int>(type);
    if (v >= 0 && v < TypeCount) return true;
    engine::Log::Errorf("EventManager.{}: event type {} is out of range (0 to {})", operation, v, TypeCount - 1);
    return false;
}

void EventManager::Subscribe(EventType type, const EventHandler& handler)
{
    if (!ValidType(type, "Subscribe")) return;
    auto& chain = actions[static_cast<int>(type)];
    if (std::find(chain.begin(), chain.end(), handler) == chain.end()) chain.push_back(handler);
}

void EventManager::Unsubscribe(EventType type, const EventHandler& handler)
{
    if (!ValidType(type, "Unsubscribe")) return;
    auto& chain = actions[static_cast<int>(type)];
    if (auto it = std::find(chain.begin(), chain.end(), handler); it != chain.end()) chain.erase(it);
}

void EventManager::Annouce(EventType type, std::any data) { events.emplace_back(type, std::move(data)); }

void EventManager::Dispatch()
{
    if (events.empty()) return;
    Event e = std::move(events.front());
    events.pop_front();
    if (!ValidType(e.type, "Dispatch")) return;
    const auto& slot = actions[static_cast<int>(e.type)];
    if (slot.empty()) return;
    // The chain as it stands now: handlers subscribed during the delivery wait for the next event.
    const std::vector<EventHandler> chain = slot;
    for (const EventHandler& h : chain) {
        // One unsubscribed by an earlier handler of this delivery may be gone already: skip it.
        if (std::find(slot.begin(), slot.end(), h) == slot.end()) continue;
        try {
            h(e.data);
        } catch (const std::exception& ex) {
            engine::Log::Errorf("EventManager: a handler of event {} failed: {}", static_cast<int>(e.type), ex.what());
            return;
        } catch (...) {
            engine::Log::Errorf("EventManager: a handler of event {} failed", static_cast<int>(e.type));
            return;
        }
    }
}

std::size_t EventManager::HandlerCount(EventType type) const
{
    const int v = static_cast<int>(type);
    return v >= 0 && v < TypeCount ? actions[v].size() : 0;
}
