#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/data/event_manager.h"

namespace
{
/// A subscriber that records what it receives.
struct Listener
{
    std::vector<std::string> got;
    std::string name = "l";
    void OnEvent(const std::any& data)
    {
        got.push_back(name + ":" + (data.has_value() ? std::any_cast<std::string>(data) : std::string("none")));
    }
    void OnOther(const std::any&) { got.push_back(name + ":other"); }
    void Throw(const std::any&) { throw std::runtime_error("handler broke"); }
};

class EventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        world = std::make_unique<engine::World>();
        bus = EventManager::Instance();
        world->Step(1.f / 60); // the bus's first frame starts it
    }
    void Frame() { world->Step(1.f / 60); }
    std::unique_ptr<engine::World> world;
    EventManager* bus = nullptr;
};
} // namespace

TEST_F(EventManagerTest, OneEventPerFrameInOrderNeverDuringAnnounce)
{
    Listener l;
    bus->Subscribe(EventType::VipChanged, EventHandler(l, &Listener::OnEvent));
    bus->Annouce(EventType::VipChanged, std::string("a"));
    bus->Annouce(EventType::VipChanged, std::string("b"));
    bus->Annouce(EventType::VipChanged, std::string("c"));
    EXPECT_TRUE(l.got.empty());
    Frame();
    EXPECT_EQ(l.got, (std::vector<std::string>{"l:a"}));
    Frame();
    Frame();
    EXPECT_EQ(l.got, (std::vector<std::string>{"l:a", "l:b", "l:c"}));
}

TEST_F(EventManagerTest, HandlerIdentityIsObjectAndMethod)
{
    Listener a, b;
    a.name = "a", b.name = "b";
    bus->Subscribe(EventType::ThemeChanged, EventHandler(a, &Listener::OnEvent));
    bus->Subscribe(EventType::ThemeChanged, EventHandler(a, &Listener::OnEvent)); // same: ignored
    bus->Subscribe(EventType::ThemeChanged, EventHandler(b, &Listener::OnEvent));
    bus->Subscribe(EventType::ThemeChanged, EventHandler(a, &Listener::OnOther));
    EXPECT_EQ(bus->HandlerCount(EventType::ThemeChanged), 3u);
    bus->Annouce(EventType::ThemeChanged, std::string("x"));
    Frame();
    EXPECT_EQ(a.got, (std::vector<std::string>{"a:x", "a:other"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"b:x"}));
    // A handler made anew for the same object and method removes the subscription.
    bus->Unsubscribe(EventType::ThemeChanged, EventHandler(a, &Listener::OnEvent));
    bus->Unsubscribe(EventType::ThemeChanged, EventHandler(a, &Listener::OnEvent));
    EXPECT_EQ(bus->HandlerCount(EventType::ThemeChanged), 2u);
    bus->Unsubscribe(EventType::ThemeChanged, EventHandler(b, &Listener::OnEvent));
    bus->Unsubscribe(EventType::ThemeChanged, EventHandler(a, &Listener::OnOther));
    EXPECT_EQ(bus->HandlerCount(EventType::ThemeChanged), 0u);
}

TEST_F(EventManagerTest, UnheardEventsCostTheirFrame)
{
    Listener l;
    bus->Subscribe(EventType::NewItem, EventHandler(l, &Listener::OnEvent));
    bus->Annouce(EventType::IapPurchased, std::string("dropped"));
    bus->Annouce(EventType::NewItem, std::string("heard"));
    Frame();
    EXPECT_TRUE(l.got.empty());
    EXPECT_EQ(bus->PendingCount(), 1u);
    Frame();
    EXPECT_EQ(l.got, (std::vector<std::string>{"l:heard"}));
}

TEST_F(EventManagerTest, FailingHandlerStopsItsChainOnly)
{
    Listener a, b;
    a.name = "a", b.name = "b";
    bus->Subscribe(EventType::LevelComplete, EventHandler(a, &Listener::OnEvent));
    bus->Subscribe(EventType::LevelComplete, EventHandler(a, &Listener::Throw));
    bus->Subscribe(EventType::LevelComplete, EventHandler(b, &Listener::OnEvent));
    bus->Annouce(EventType::LevelComplete, std::string("1"));
    bus->Annouce(EventType::LevelComplete, std::string("2"));
    engine::LogCapture log;
    Frame();
    EXPECT_EQ(a.got, (std::vector<std::string>{"a:1"}));
    EXPECT_TRUE(b.got.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "handler broke"));
    Frame();
    EXPECT_EQ(a.got, (std::vector<std::string>{"a:1", "a:2"}));
}

TEST_F(EventManagerTest, SubscriptionsDuringDeliveryApplyToLaterEvents)
{
    struct Chain
    {
        EventManager* bus;
        Listener late;
        int calls = 0;
        void First(const std::any&)
        {
            ++calls;
            bus->Subscribe(EventType::RestartLevel, EventHandler(late, &Listener::OnEvent));
            bus->Annouce(EventType::RestartLevel, std::string("queued by handler"));
        }
    } c{bus, {}};
    bus->Subscribe(EventType::RestartLevel, EventHandler(c, &Chain::First));
    bus->Annouce(EventType::RestartLevel, std::string("first"));
    Frame();
    EXPECT_EQ(c.calls, 1);
    EXPECT_TRUE(c.late.got.empty());
    Frame();
    EXPECT_EQ(c.late.got, (std::vector<std::string>{"l:queued by handler"}));
}

TEST_F(EventManagerTest, OutOfRangeTypesAreRejected)
{
    Listener l;
    engine::LogCapture log;
    bus->Subscribe(static_cast<EventType>(15), EventHandler(l, &Listener::OnEvent));
    bus->Unsubscribe(static_cast<EventType>(-1), EventHandler(l, &Listener::OnEvent));
    bus->Annouce(static_cast<EventType>(99));
    Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_EQ(bus->PendingCount(), 0u);
}

TEST_F(EventManagerTest, DestroyedComponentSubscriberIsSkipped)
{
    struct Watcher : engine::Component
    {
        int* calls = nullptr;
        void OnVip(const std::any&) { ++*calls; }
    };
    int calls = 0;
    auto& obj = world->CreateObject("watcher");
    auto& w = obj.AddComponent<Watcher>();
    w.calls = &calls;
    bus->Subscribe(EventType::VipChanged, EventHandler(w, &Watcher::OnVip));
    bus->Annouce(EventType::VipChanged);
    Frame();
    EXPECT_EQ(calls, 1);
    world->DestroyImmediate(&obj);
    bus->Annouce(EventType::VipChanged);
    Frame(); // the handler's object is gone: no call into freed memory
    EXPECT_EQ(calls, 1);
}
