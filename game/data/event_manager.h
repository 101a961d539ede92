#pragma once
// The frame-paced event bus: handlers subscribe to an event type; an announced event is
// queued and delivered to its type's handlers on a later frame, one event per frame.
#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "game/util/singleton.h"

enum class EventType : int32_t
{
    IapPurchased = 0,
    ProfileReloaded = 1,
    CharacterSkinChanged = 2,
    ThemeChanged = 3,
    CoinAmountChanged = 4,
    KeyAmountChanged = 5,
    LevelComplete = 6,
    RestartLevel = 7,
    VipChanged = 8,
    ConfigsLoaded = 9,
    AvaibleItem = 10,
    NewItem = 11,
    LevelPregressChanged = 12,
    ShowBackgroundGameplay = 13,
    BuyCharacter = 14,
};

/// A method of an object (or a plain function) taking the event's data. Two handlers are
/// equal when they name the same object and the same method, however they were made.
class EventHandler
{
public:
    template <class T>
    EventHandler(T& target, void (T::*method)(const std::any&)) : target_(&target), invoke_(&InvokeMethod<T>)
    {
        static_assert(sizeof(method) <= sizeof(Key));
        std::memcpy(key_.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            handle_ = static_cast<const engine::Object&>(target).GetHandle();
            checksHandle_ = true;
        }
    }
    explicit EventHandler(void (*function)(const std::any&)) : invoke_(&InvokeFunction)
    {
        std::memcpy(key_.data(), &function, sizeof(function));
    }

    /// Calls the handler; false (and no call) when its engine object has been destroyed.
    bool operator()(const std::any& data) const
    {
        if (checksHandle_ && !engine::HandleTable::Resolve(handle_)) return false;
        invoke_(*this, data);
        return true;
    }
    bool operator==(const EventHandler& o) const
    {
        return target_ == o.target_ && invoke_ == o.invoke_ && key_ == o.key_;
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class T>
    static void InvokeMethod(const EventHandler& h, const std::any& data)
    {
        void (T::*method)(const std::any&);
        std::memcpy(&method, h.key_.data(), sizeof(method));
        (static_cast<T*>(h.target_)->*method)(data);
    }
    static void InvokeFunction(const EventHandler& h, const std::any& data)
    {
        void (*function)(const std::any&);
        std::memcpy(&function, h.key_.data(), sizeof(function));
        function(data);
    }

    void* target_ = nullptr;
    void (*invoke_)(const EventHandler&, const std::any&) = nullptr;
    Key key_{};
    engine::HandleTable::Handle handle_{};
    bool checksHandle_ = false;
};

class EventManager : public Singleton<EventManager>
{
public:
    struct Event
    {
        Event(EventType type_, std::any data_) : type(type_), data(std::move(data_)) {}
        EventType type;
        std::any data;
    };
    static constexpr int TypeCount = 15;

    /// Appends the handler to the type's chain unless an equal one is there.
    void Subscribe(EventType type, const EventHandler& handler);
    /// Removes the equal handler, if any.
    void Unsubscribe(EventType type, const EventHandler& handler);
    /// Queues the event; nothing is delivered now.
    void Annouce(EventType type, std::any data = {});
    /// Delivers the oldest queued event to its type's chain, in chain order.
    void Dispatch();

    std::size_t PendingCount() const { return events.size(); }
    std::size_t HandlerCount(EventType type) const;

protected:
    void Update() override { Dispatch(); }

private:
    static bool ValidType(EventType type, const char* operation);

    std::array<std::vector<EventHandler>, TypeCount> actions; ///< an empty chain is an empty slot
    std::deque<Event> events;
};
