// A child process of a test that runs a function and then waits for the test to let it end.
#pragma once

#include <functional>
#include <optional>

#include <sys/types.h>

// The child reports to the test through one pipe and waits on another, whose writing end the
// test holds: when the test lets it end, or dies, the child ends too. No child outlives a test
// that stops early: the destructor kills a child not yet waited for.
class WaitingProcess
{
public:
    // Forks a child that runs body with the writing end of the report pipe, then waits until
    // it may end and ends with status 0; it ends with 1 at once when body throws.
    explicit WaitingProcess(const std::function<void(int report)>& body = {});
    ~WaitingProcess();
    WaitingProcess(const WaitingProcess&) = delete;
    WaitingProcess& operator=(const WaitingProcess&) = delete;

    // The child's process id, also once it has ended; -1 when the pipes or the fork failed.
    pid_t Pid() const { return pid_; }

    // Waits for the next byte the child reports; false when the child ended without one.
    bool AwaitReport();
    // Reads what the child has reported so far without waiting; how many bytes.
    int TakeReports();

    // Stops the child where it is, as SIGSTOP does.
    void Stop();
    // Kills the child and waits for it; its wait status, none when the wait failed.
    std::optional<int> Kill();
    // Lets the child end and waits for it; its wait status, none when the wait failed.
    std::optional<int> Wait();

private:
    std::optional<int> Reap();

    pid_t pid_ = -1;
    bool ended_ = false; // waited for, or the wait failed
    int report_ = -1;    // the test's end: reading
    int hold_ = -1;      // the test's end: writing
};
