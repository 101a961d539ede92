#pragma once
// The game binary run as a process of its own, for what only real processes show: two
// instances on one data folder, a kill in the middle of a run. Output (stdout and stderr) is
// kept in a file so a long run never blocks on a full pipe.
#include <sys/wait.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

class GameProcess
{
public:
    /// Starts `leapriders --assets <source content> args...`; output goes to outputFile.
    GameProcess(std::vector<std::string> args, std::string outputFile) : output_(std::move(outputFile))
    {
        args.insert(args.begin(), {LR_GAME_BINARY, "--assets", LR_SOURCE_ASSETS});
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~GameProcess()
    {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return pid_; }
    /// Exit code, or 128 + the signal that ended it.
    int Wait()
    {
        if (done_) return code_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        done_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
    }
    void Kill(int sig = SIGKILL) { ::kill(pid_, sig); }
    std::string Output() const
    {
        std::ifstream f(output_);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

private:
    std::string output_;
    pid_t pid_ = -1;
    bool done_ = false;
    int code_ = -1;
};

/// Runs the game to its end; the exit code, output in out.
inline int RunGameProcess(const std::vector<std::string>& args, const std::string& outputFile, std::string& out)
{
    GameProcess p(args, outputFile);
    const int rc = p.Wait();
    out = p.Output();
    return rc;
}
