#pragma once
// Base of everything that lives in a world (scene objects and components) and the weak
// handle Ref<T> that game code keeps instead of raw pointers: it reads as none once the
// object has been destroyed.
//
// Handles are process-wide, not per world: one table serves every world alive, so a Ref names
// its object whichever world is current, and reads as none once that object's world is gone.
// Objects are made and destroyed on the main thread only; the table takes no lock.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine
{
class Object;

/// Process-wide table of live objects: slot index + generation, like Box2D's ids.
class HandleTable
{
public:
    struct Handle
    {
        uint32_t index = 0;
        uint32_t generation = 0; ///< 0 never names a live object
    };
    static Handle Acquire(Object* obj);
    static void Release(Handle h);
    static Object* Resolve(Handle h)
    {
        // Every live handle came from Acquire, which made the table: without one, nothing is named.
        const std::vector<Entry>* es = table_;
        if (!es || h.index >= es->size()) return nullptr;
        const Entry& e = (*es)[h.index];
        return e.generation == h.generation ? e.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    struct Entry
    {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Entry>& entries();
    static std::vector<uint32_t>& freeList();
    /// entries(), once made: Ref::Get reads it on every call, without the function's guard.
    static inline const std::vector<Entry>* table_ = nullptr;
};

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process, never reused.
    int64_t InstanceId() const { return instanceId_; }
    HandleTable::Handle GetHandle() const { return handle_; }
    const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    /// True once Destroy has been asked for (the object goes at the end of the frame).
    bool IsDestroying() const { return destroying_; }

protected:
    friend class World;
    std::string name_;
    bool destroying_ = false;

private:
    HandleTable::Handle handle_;
    int64_t instanceId_;
};

/// Weak handle to a scene object or component; reads as none after destruction.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj)
    {
        if (obj) handle_ = static_cast<const Object*>(obj)->GetHandle();
    }
    Ref(T& obj) : Ref(&obj) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(other.GetHandle())
    {}

    T* Get() const { return static_cast<T*>(HandleTable::Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// True when the handle names an object that is still alive and not being destroyed.
    bool Alive() const
    {
        T* p = Get();
        return p && !static_cast<const Object*>(p)->IsDestroying();
    }
    void Reset() { handle_ = {}; }
    HandleTable::Handle GetHandle() const { return handle_; }
    /// Same slot and generation: the same object (or both none after a destroy).
    template <class U>
    bool operator==(const Ref<U>& o) const
    {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    /// Ref of a derived type when the object is one (none otherwise).
    template <class U>
    Ref<U> As() const
    {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    template <class>
    friend class Ref;
    HandleTable::Handle handle_;
};
} // namespace engine
