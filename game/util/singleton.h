#pragma once
// Base of every service object: one instance per type, found in the loaded content or
// created on first use, and gone for good once it is destroyed or the game quits.
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace singleton_detail
{
/// Readable full type name ("Ravo.Utils" for Ravo::Utils).
inline std::string FullTypeName(const std::type_info& t)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && d ? d.get() : t.name();
    for (std::size_t p; (p = name.find("::")) != std::string::npos;) name.replace(p, 2, ".");
    return name;
}

/// Every singleton type's reset, so a test process can start each test afresh.
inline std::vector<std::function<void()>>& SingletonResets()
{
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace singleton_detail

/// Test support: forget every singleton's state, as in a new process.
inline void ResetAllSingletonsForTests()
{
    for (auto& r : singleton_detail::SingletonResets()) r();
}

template <class T>
class Singleton : public engine::Component
{
public:
    /// The single T, or none (with a warning) once shut down.
    static T* Instance()
    {
        if (m_ShuttingDown) {
            engine::Log::Warning("[Singleton] Instance '" + singleton_detail::FullTypeName(typeid(T)) +
                                 "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard lock(m_Lock);
        RegisterReset();
        // An instance whose destruction is pending still counts until it is gone; its
        // OnDestroy then shuts this T down (no second instance is made meanwhile).
        if (!m_Instance) {
            engine::World* w = engine::World::Current();
            if (!w) return nullptr;
            m_Instance = w->FindObjectOfType<T>();
            if (!m_Instance) {
                auto& obj = w->CreateObject(singleton_detail::FullTypeName(typeid(T)) + " (Singleton)");
                m_Instance = &obj.AddComponent<T>();
                w->DontDestroyOnLoad(obj);
            }
        }
        return m_Instance.Get();
    }
    static bool IsShuttingDown() { return m_ShuttingDown; }

    /// Derived classes that override this must call it.
    void OnApplicationQuit() override
    {
        RegisterReset();
        m_ShuttingDown = true;
    }
    /// Derived classes that override this must call it.
    void OnDestroy() override
    {
        RegisterReset();
        if (m_Instance.Get() == static_cast<T*>(this)) m_ShuttingDown = true;
    }

private:
    // Every T that can shut down is known to ResetAllSingletonsForTests, also one that was
    // placed in a scene and never asked for.
    static void RegisterReset()
    {
        static bool registered = false;
        if (registered) return;
        registered = true;
        singleton_detail::SingletonResets().push_back([] {
            m_ShuttingDown = false;
            m_Instance.Reset();
        });
    }

    static inline bool m_ShuttingDown = false;
    static inline std::mutex m_Lock;
    static inline engine::Ref<T> m_Instance;
};
