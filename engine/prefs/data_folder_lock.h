#pragma once
// One owner per data folder. Two processes on one folder would each keep their own save in
// memory and the last writer would win, so a run that writes takes an advisory lock (flock)
// on "leapriders.lock" in the folder for its whole life; the file holds the owner's process
// id, so a second run can say who has it. The kernel drops the lock when the owner dies,
// however it dies: a lock file left behind by a killed process is simply taken again.
#include <memory>
#include <string>

namespace engine
{
class DataFolderLock
{
public:
    enum class Outcome
    {
        Taken,  ///< this process owns the folder now
        Held,   ///< another process owns it (message names it)
        Failed, ///< no lock could be made (message says why): a folder nobody can write either
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        std::unique_ptr<DataFolderLock> lock; ///< set when Taken; the lock lasts as long as it
        std::string message;
    };

    /// Takes the lock of dir (which must exist) without waiting.
    static Result Acquire(const std::string& dir);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::string& Folder() const { return dir_; }

    static constexpr const char* FileName = "leapriders.lock";

private:
    DataFolderLock(std::string dir, int fd) : dir_(std::move(dir)), fd_(fd) {}
    std::string dir_;
    int fd_ = -1;
};
} // namespace engine
