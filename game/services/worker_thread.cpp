#include "game/services/worker_thread.h"

#include <exception>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
#include <algorithm>
#include <emscripten.h>
#include <vector>

namespace
{
std::vector<WorkerThread*> g_live; // the workers a due run may still reach

void RunTask(const std::string& name, std::function<void()>& task)
{
    try {
        task();
    } catch (const std::exception& e) {
        engine::Log::Errorf("{}: a background task failed: {}", name, e.what());
    } catch (...) {
        engine::Log::Errorf("{}: a background task failed", name);
    }
}
} // namespace

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) { g_live.push_back(this); }

WorkerThread::~WorkerThread()
{
    stopping_ = true;
    tasks_.clear();
    g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
}

void WorkerThread::Post(std::function<void()> task)
{
    if (stopping_) return;
    tasks_.push_back(std::move(task));
    if (scheduled_) return;
    scheduled_ = true;
    // Run from the browser's event loop, as a thread would run it: never inside the caller.
    emscripten_async_call(
        [](void* self) {
            auto* worker = static_cast<WorkerThread*>(self);
            if (std::find(g_live.begin(), g_live.end(), worker) == g_live.end()) return; // gone meanwhile
            worker->scheduled_ = false;
            worker->Run();
        },
        this, 0);
}

void WorkerThread::Drain()
{
    if (!busy_) Run();
}

void WorkerThread::Run()
{
    busy_ = true;
    while (!stopping_ && !tasks_.empty()) {
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        RunTask(name_, task);
    }
    busy_ = false;
}
#else
WorkerThread::WorkerThread(std::string name) : name_(std::move(name)), thread_([this] { Run(); }) {}

WorkerThread::~WorkerThread()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerThread::Drain()
{
    if (std::this_thread::get_id() == thread_.get_id()) return;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return stopping_ || (tasks_.empty() && !busy_); });
}

void WorkerThread::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        if (stopping_) break;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            engine::Log::Errorf("{}: a background task failed: {}", name_, e.what());
        } catch (...) {
            engine::Log::Errorf("{}: a background task failed", name_);
        }
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}
#endif
