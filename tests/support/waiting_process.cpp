/*
 * Forks a child tied to the test by two pipes: report bytes come back through one, and closing the
 * other lets the child end. Kill and Wait both finish in Reap, which marks the child ended so that
 * its id is not signalled again. The set of held ends is shared by all objects.
 */
#include "waiting_process.h"

#include <cerrno>
#include <csignal>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The test's pipe ends of every child still held. A child forked later closes them: were it to
// keep a writing end of another child's hold pipe, that child would never see it closed.
std::set<int>& HeldEnds()
{
    static std::set<int> ends;
    return ends;
}

// The -1 makes a repeated close harmless: Wait, Reap and the destructor may each close the same
// end.
void CloseHeld(int& fd)
{
    if (fd < 0)
        return;
    HeldEnds().erase(fd);
    ::close(fd);
    fd = -1;
}

} // namespace

WaitingProcess::WaitingProcess(const std::function<void(int report)>& body)
{
    int report[2];
    int hold[2];
    if (::pipe(report) != 0)
        return;
    if (::pipe(hold) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        for (int fd : HeldEnds())
            ::close(fd);
        ::close(report[0]);
        ::close(hold[1]);
        // Leaving by _exit skips the exit handlers and stream flushes inherited from the test.
        try {
            if (body)
                body(report[1]);
        } catch (...) {
            ::_exit(1);
        }
        char c;
        while (::read(hold[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(hold[0]);
    if (pid_ < 0) {
        ::close(report[0]);
        ::close(hold[1]);
        return;
    }
    report_ = report[0];
    hold_ = hold[1];
    ::fcntl(report_, F_SETFL, O_NONBLOCK);
    // Registered after the fork, so only later children find these ends in the set.
    HeldEnds().insert(report_);
    HeldEnds().insert(hold_);
}

WaitingProcess::~WaitingProcess()
{
    if (pid_ > 0 && !ended_)
        Kill();
    CloseHeld(report_);
    CloseHeld(hold_);
}

bool WaitingProcess::AwaitReport()
{
    if (report_ < 0)
        return false;
    pollfd ready{report_, POLLIN, 0};
    for (;;) {
        const int polled = ::poll(&ready, 1, -1);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled != 1)
            return false;
        char c;
        const ssize_t n = ::read(report_, &c, 1);
        if (n == 1)
            return true;
        // Zero means every writing end is closed; EAGAIN only means nothing to read yet, so poll
        // again.
        if (n == 0 || errno != EAGAIN)
            return false;
    }
}

int WaitingProcess::TakeReports()
{
    int count = 0;
    char buffer[256];
    ssize_t n;
    // 600 waiting bytes arrive as 256, 256 and 88; the next read finds none and ends the loop.
    while (report_ >= 0 && (n = ::read(report_, buffer, sizeof buffer)) > 0)
        count += int(n);
    return count;
}

void WaitingProcess::Stop()
{
    if (pid_ > 0 && !ended_)
        ::kill(pid_, SIGSTOP);
}

std::optional<int> WaitingProcess::Kill()
{
    if (pid_ <= 0 || ended_)
        return std::nullopt;
    ::kill(pid_, SIGKILL);
    return Reap();
}

std::optional<int> WaitingProcess::Wait()
{
    if (pid_ <= 0 || ended_)
        return std::nullopt;
    // Must precede Reap: the child blocks reading this pipe, and waitpid would otherwise not
    // return.
    CloseHeld(hold_);
    return Reap();
}

std::optional<int> WaitingProcess::Reap()
{
    int status = 0;
    const bool waited = ::waitpid(pid_, &status, 0) == pid_;
    // Waited for or not, the child is not this object's to kill any more.
    ended_ = true;
    CloseHeld(report_);
    CloseHeld(hold_);
    if (!waited)
        return std::nullopt;
    return status;
}
