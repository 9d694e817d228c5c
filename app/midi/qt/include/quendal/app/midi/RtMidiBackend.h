#pragma once

#include "quendal/app/midi/MidiBackend.h"

#include <QObject>
#include <QSocketNotifier>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

class RtMidiIn;
class RtMidiOut;

namespace quendal::app::midi {

class PortWatcher;

// The ALSA sequencer or JACK through RtMidi. RtMidi reads on a thread of its own (JACK's
// process thread or its ALSA reader); that thread only appends the raw bytes to a queue and,
// when the queue was empty, posts one call to the UI thread, which takes everything waiting
// at once. A watcher on the system's port announcements (JACK's registration and graph-order
// callbacks, the ALSA sequencer's announce port under a QSocketNotifier) posts portsChanged
// the same way.
// No timer runs: with nothing arriving the UI thread is never woken.
class RtMidiBackend final : public MidiBackend {
public:
    // api "alsa", "jack" or "auto" (JACK when a JACK server runs, else ALSA); the system's
    // ports appear under clientName. The reason in words when the system cannot be reached.
    static std::variant<std::unique_ptr<RtMidiBackend>, std::string> open(const std::string& api,
                                                                          const std::string& clientName);
    ~RtMidiBackend() override;
    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    std::string systemName() const override;
    std::vector<std::string> inputs() override;
    std::vector<std::string> outputs() override;
    bool openInput(const std::string& name) override;
    void closeInput() override;
    bool openOutput(const std::string& name) override;
    void closeOutput() override;
    void send(std::span<const std::uint8_t> message) override;

private:
    RtMidiBackend(bool jack, std::string clientName);
    static void onMessage(double timeStamp, std::vector<unsigned char>* message, void* self);
    void takeWaiting();
    void announce();

    bool jack_;
    std::string clientName_;
    QObject context_; // queued calls die with it
    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<RtMidiOut> out_;
    std::unique_ptr<PortWatcher> watcher_;
    std::mutex mutex_;
    std::vector<std::uint8_t> waiting_;
    bool posted_ = false;
    std::atomic<bool> announcePosted_{false};
};

// ALSA names a port "client:port 20:0", the numbers given afresh each time the device is
// plugged in; the name without them finds it again.
std::string portNameWithoutAddress(const std::string& alsaName);

} // namespace quendal::app::midi
