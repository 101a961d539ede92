#pragma once
// One background thread that runs queued tasks in order: the desktop services' stand-in for
// an SDK's own threads. Tasks still queued at destruction are dropped; the running one ends.
// A web page has no threads: there the tasks run in order on the page's own thread, between
// frames, soon after they are posted.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class WorkerThread
{
public:
    explicit WorkerThread(std::string name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    /// Queues a task; safe from any thread, the worker's own included.
    void Post(std::function<void()> task);
    /// Blocks until every task queued so far has run (tests, shutdown).
    void Drain();

private:
    void Run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    bool busy_ = false;
#ifdef __EMSCRIPTEN__
    bool scheduled_ = false; ///< a run of the queue is due between frames
#endif
    std::thread thread_;
};
