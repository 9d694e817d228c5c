#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace quendal::app {

// Turns SIGTERM, SIGINT and SIGHUP (a session logging out, Ctrl+C in the terminal) into a
// Qt signal on the UI thread, so that they take the same quit path as the menu's Quit.
//
// The handler only writes the signal's number into a pipe, which is safe at any moment;
// the UI thread reads it when the event loop next runs. While an object of this class
// exists it owns the three signals; the previous handling comes back when it is destroyed.
// At most one object exists at a time: a second one catches nothing.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<int, 3> kCaught{SIGTERM, SIGINT, SIGHUP};

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made or another object already catches the signals.
    bool isCatching() const { return pNotifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPending();

    std::array<int, 2> pPipe{-1, -1};
    QSocketNotifier* pNotifier = nullptr;
    std::array<struct sigaction, kCaught.size()> pPrevious{};
};

} // namespace quendal::app
