#include "quendal/app/TerminationSignals.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quendal::app {

namespace {

// The pipe's write end as the handler sees it; -1 while nothing catches.
volatile std::sig_atomic_t gWriteEnd = -1;

extern "C" void writeSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: should the pipe ever be full, a signal is already waiting to be read,
    // which is all the UI needs to know.
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);
    errno = savedErrno;
}

bool makeNonBlockingAndCloseOnExec(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) != -1;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (gWriteEnd != -1) {
        return;
    }
    if (::pipe(pPipe.data()) != 0) {
        pPipe = {-1, -1};
        return;
    }
    if (!makeNonBlockingAndCloseOnExec(pPipe[0]) || !makeNonBlockingAndCloseOnExec(pPipe[1])) {
        ::close(pPipe[0]);
        ::close(pPipe[1]);
        pPipe = {-1, -1};
        return;
    }
    pNotifier = new QSocketNotifier(pPipe[0], QSocketNotifier::Read, this);
    connect(pNotifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    gWriteEnd = pPipe[1];

    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume, so the rest of the program never sees EINTR from us.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kCaught.size(); ++i) {
        ::sigaction(kCaught[i], &action, &pPrevious[i]);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (pNotifier == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < kCaught.size(); ++i) {
        ::sigaction(kCaught[i], &pPrevious[i], nullptr);
    }
    gWriteEnd = -1;
    delete pNotifier;
    pNotifier = nullptr;
    ::close(pPipe[0]);
    ::close(pPipe[1]);
}

void TerminationSignals::readPending()
{
    // Everything waiting is read before anyone hears of it: a listener may well end the
    // program, or this object, from its slot.
    std::vector<int> arrived;
    unsigned char buffer[16];
    ssize_t count = 0;
    while ((count = ::read(pPipe[0], buffer, sizeof buffer)) > 0) {
        arrived.insert(arrived.end(), buffer, buffer + count);
    }
    const QPointer<TerminationSignals> self(this);
    for (const int signalNumber : arrived) {
        if (self.isNull()) {
            return;
        }
        emit received(signalNumber);
    }
}

} // namespace quendal::app
