/*
 * Opens RtMidi input and output on JACK or the ALSA sequencer, lists and opens ports by name, and
 * moves incoming bytes and port changes from RtMidi's and the system's threads onto the Qt thread
 * of context_. onMessage appends each message to waiting_ under mutex_ and posts a single queued
 * takeWaiting per batch, which swaps the batch out and hands it to received. A port watcher,
 * either a JACK client or an ALSA announcement subscription, calls announce, which in the same way
 * posts at most one queued portsChanged at a time. ALSA names are compared without their address,
 * and the backend's own ports are never listed or opened.
 */
#include "quendal/app/midi/RtMidiBackend.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <QMetaObject>

#include <regex>

namespace quendal::app::midi {

// Tells the backend when a port came or went on the system, from whatever thread the
// system reports on.
class PortWatcher {
public:
    // Only a virtual destructor, so the backend can own either watcher through one pointer.
    virtual ~PortWatcher() = default;
};

namespace {

class JackPortWatcher final : public PortWatcher {
public:
    // A client of its own that never starts a server; if none answers, client_ stays null and no
    // changes are reported.
    JackPortWatcher(const std::string& clientName, std::function<void()> changed) : changed_(std::move(changed))
    {
        jack_status_t status{};
        client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
        if (!client_) {
            return;
        }
        // Both callbacks run on JACK's thread; changed_ is the backend's announce, which hands
        // over to the Qt thread.
        jack_set_port_registration_callback(
            client_, [](jack_port_id_t, int, void* self) { static_cast<JackPortWatcher*>(self)->changed_(); }, this);
        // JACK 2 announces a port that goes before its port list drops it: the list changes at
        // the server's next cycle, which then announces the new graph. Only then does a port
        // that went read as gone.
        jack_set_graph_order_callback(
            client_,
            [](void* self) {
                static_cast<JackPortWatcher*>(self)->changed_();
                return 0;
            },
            this);
        jack_activate(client_);
    }
    ~JackPortWatcher() override
    {
        // Deactivating stops the callbacks before the client closes, so changed_ is not called on
        // a watcher being destroyed.
        if (client_) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }

private:
    std::function<void()> changed_;
    jack_client_t* client_ = nullptr;
};

class AlsaPortWatcher final : public PortWatcher {
public:
    AlsaPortWatcher(const std::string& clientName, std::function<void()> changed) : changed_(std::move(changed))
    {
        // A non-blocking input handle; if it cannot open, seq_ stays null and the watcher stays
        // silent.
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
            seq_ = nullptr;
            return;
        }
        snd_seq_set_client_name(seq_, clientName.c_str());
        // A port subscribed to the system announce port, from which the sequencer's port and
        // client changes arrive as events.
        const int port = snd_seq_create_simple_port(seq_, "announcements",
                                                    SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                    SND_SEQ_PORT_TYPE_APPLICATION);
        // On failure here the handle stays open without a notifier, so nothing is reported; the
        // destructor still closes it.
        if (port < 0 || snd_seq_connect_from(seq_, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0) {
            return;
        }
        pollfd descriptor{};
        if (snd_seq_poll_descriptors(seq_, &descriptor, 1, POLLIN) != 1) {
            return;
        }
        // The notifier calls readAnnouncements on the Qt thread whenever the sequencer's
        // descriptor can be read.
        notifier_ = std::make_unique<QSocketNotifier>(descriptor.fd, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAnnouncements(); });
    }
    ~AlsaPortWatcher() override
    {
        // The notifier goes before the sequencer closes, so it never watches a closed descriptor.
        notifier_.reset();
        if (seq_) {
            snd_seq_close(seq_);
        }
    }

private:
    void readAnnouncements()
    {
        // Every waiting event is drained, as the handle is non-blocking the loop ends once none is
        // left; a burst is reported as one change and the events' contents are not read.
        bool any = false;
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(seq_, &event) >= 0) {
            any = true;
        }
        if (any) {
            changed_();
        }
    }

    std::function<void()> changed_;
    snd_seq_t* seq_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Our own ports: the client's, and those of its second client, which JACK names "client-01".
bool isOwn(const std::string& name, const std::string& ownClient)
{
    // The name must start with the client name followed by ':' or '-': for "Quendal",
    // "Quendal:out" and "Quendal-01:in" are own, while "Quendal" alone and "QuendalX:in" are not.
    return name.rfind(ownClient, 0) == 0 && name.size() > ownClient.size() &&
           (name[ownClient.size()] == ':' || name[ownClient.size()] == '-');
}

bool jackServerRuns()
{
    jack_status_t status{};
    // A throwaway client opened only to see whether a server answers; it never starts one.
    jack_client_t* probe = jack_client_open("quendal-probe", JackNoStartServer, &status);
    if (!probe) {
        return false;
    }
    jack_client_close(probe);
    return true;
}

void quietErrors(RtMidiError::Type, const std::string&, void*)
{
    // RtMidi would print to the terminal or throw; the backend's answers say what failed.
}

// JACK names are used as they are; ALSA names lose their address so a device that returns at
// another address keeps its name. Empty names and own ports are skipped.
template <typename Port>
std::vector<std::string> namesOf(Port& port, bool jack, const std::string& ownClient)
{
    std::vector<std::string> names;
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = jack ? port.getPortName(i) : portNameWithoutAddress(port.getPortName(i));
        if (!name.empty() && !isOwn(name, ownClient)) {
            names.push_back(name);
        }
    }
    return names;
}

// The first port whose name matches after the same treatment is opened, with ownPort naming this
// end; false when none matches or the open did not take.
template <typename Port>
bool openByName(Port& port, const std::string& name, const std::string& ownPort, bool jack, const std::string& ownClient)
{
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string found = jack ? port.getPortName(i) : portNameWithoutAddress(port.getPortName(i));
        if (found == name && !isOwn(found, ownClient)) {
            port.openPort(i, ownPort);
            return port.isPortOpen();
        }
    }
    return false;
}

} // namespace

std::string portNameWithoutAddress(const std::string& alsaName)
{
    // Only a trailing " client:port" pair goes: "Midi Through:Midi Through Port-0 14:0" becomes
    // "Midi Through:Midi Through Port-0", and "surface:faders" stays as it is.
    static const std::regex address(" [0-9]+:[0-9]+$");
    return std::regex_replace(alsaName, address, "");
}

std::variant<std::unique_ptr<RtMidiBackend>, std::string> RtMidiBackend::open(const std::string& api,
                                                                              const std::string& clientName)
{
    // "jack" asks for JACK, "alsa" for ALSA, and any other value, such as "auto", takes JACK when
    // a server answers a probe; the next line then probes once more before going on.
    const bool jack = api == "jack" || (api != "alsa" && jackServerRuns());
    if (jack && !jackServerRuns()) {
        return std::string("No JACK server runs");
    }
    std::unique_ptr<RtMidiBackend> backend(new RtMidiBackend(jack, clientName));
    try {
        const RtMidi::Api rtApi = jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
        backend->in_ = std::make_unique<RtMidiIn>(rtApi, clientName);
        backend->in_->setErrorCallback(quietErrors);
        backend->out_ = std::make_unique<RtMidiOut>(rtApi, clientName);
        backend->out_->setErrorCallback(quietErrors);
    } catch (const RtMidiError&) {
        // The partly built backend is dropped and the answer names the system that failed.
        return std::string(jack ? "JACK" : "The ALSA sequencer") + " cannot be reached";
    }
    // System exclusive messages are let through to be counted; clock and active sensing are not.
    backend->in_->ignoreTypes(false, true, true);
    // The callback gets the raw backend and runs on RtMidi's thread.
    backend->in_->setCallback(&RtMidiBackend::onMessage, backend.get());
    RtMidiBackend* self = backend.get();
    // The watcher holds the raw backend too; the destructor resets the watcher first, so no
    // announcement comes after.
    const auto changed = [self] { self->announce(); };
    if (jack) {
        backend->watcher_ = std::make_unique<JackPortWatcher>(clientName + "-ports", changed);
    } else {
        backend->watcher_ = std::make_unique<AlsaPortWatcher>(clientName + " ports", changed);
    }
    return backend;
}

RtMidiBackend::RtMidiBackend(bool jack, std::string clientName) : jack_(jack), clientName_(std::move(clientName)) {}

RtMidiBackend::~RtMidiBackend()
{
    // The watcher goes first and the callback is cancelled before the port closes, so no new calls
    // start during teardown.
    watcher_.reset();
    if (in_) {
        in_->cancelCallback();
        in_->closePort();
    }
    if (out_) {
        out_->closePort();
    }
    // Closing its client waits for RtMidi's thread, which may be handing bytes over into
    // mutex_ and waiting_ until then; those are destroyed after this body.
    in_.reset();
    out_.reset();
}

std::string RtMidiBackend::systemName() const
{
    return jack_ ? "JACK" : "ALSA";
}

std::vector<std::string> RtMidiBackend::inputs()
{
    // in_ and out_ are always set on any backend open returned, so they are used unchecked.
    return namesOf(*in_, jack_, clientName_);
}

std::vector<std::string> RtMidiBackend::outputs()
{
    return namesOf(*out_, jack_, clientName_);
}

bool RtMidiBackend::openInput(const std::string& name)
{
    // One input at a time: the previous one is closed first, and a failed open leaves none open.
    closeInput();
    return openByName(*in_, name, "in", jack_, clientName_);
}

void RtMidiBackend::closeInput()
{
    in_->closePort();
    // Bytes still waiting from the old port are dropped, so they never arrive as if from the new
    // one; a takeWaiting already posted then finds nothing.
    const std::lock_guard lock(mutex_);
    waiting_.clear();
}

bool RtMidiBackend::openOutput(const std::string& name)
{
    closeOutput();
    return openByName(*out_, name, "out", jack_, clientName_);
}

void RtMidiBackend::closeOutput()
{
    out_->closePort();
}

void RtMidiBackend::send(std::span<const std::uint8_t> message)
{
    // Sending with no output open does nothing.
    if (out_->isPortOpen()) {
        out_->sendMessage(message.data(), message.size());
    }
}

void RtMidiBackend::onMessage(double, std::vector<unsigned char>* message, void* self)
{
    auto* backend = static_cast<RtMidiBackend*>(self);
    bool post = false;
    {
        const std::lock_guard lock(backend->mutex_);
        backend->waiting_.insert(backend->waiting_.end(), message->begin(), message->end());
        // Only the first message since the last take posts; later ones join its batch. Three
        // 3-byte messages before the Qt thread runs give one call to received with 9 bytes, in
        // order, with no message boundaries.
        post = !std::exchange(backend->posted_, true);
    }
    if (post) {
        QMetaObject::invokeMethod(&backend->context_, [backend] { backend->takeWaiting(); }, Qt::QueuedConnection);
    }
}

void RtMidiBackend::takeWaiting()
{
    std::vector<std::uint8_t> bytes;
    {
        const std::lock_guard lock(mutex_);
        bytes.swap(waiting_);
        // posted_ is cleared together with the swap, so a message arriving after it posts a fresh
        // take; an empty batch is not handed on.
        posted_ = false;
    }
    if (received && !bytes.empty()) {
        received(bytes);
    }
}

void RtMidiBackend::announce()
{
    // Calls from the watcher before the Qt thread runs fold into one portsChanged; the flag is
    // cleared before the call, so a change during it posts again.
    if (!announcePosted_.exchange(true)) {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                announcePosted_ = false;
                if (portsChanged) {
                    portsChanged();
                }
            },
            Qt::QueuedConnection);
    }
}

} // namespace quendal::app::midi
