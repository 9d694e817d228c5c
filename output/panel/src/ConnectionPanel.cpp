#include "quendal/output/panel/ConnectionPanel.h"

#include "quendal/output/panel/PanelTexts.h"

#include "PanelInternals.h"

namespace quendal::output::panel {

using desk::OutputStatusType;

namespace {

OutputPanelParts outputParts(ConnectionPanelParts parts, OutputSwitch& outputs)
{
    return OutputPanelParts{outputs, parts.settings, parts.lamps, parts.networks, parts.log};
}

} // namespace

ConnectionPanel::ConnectionPanel(ConnectionPanelParts parts)
    : parts_(parts)
    , artNet_(outputParts(parts, *this), parts.artNet, parts.view)
    , lanBox_(outputParts(parts, *this), parts.lanBox, parts.view)
    , sacn_(outputParts(parts, *this), parts.sacn, parts.view,
            [this] {
                artNet_.refreshArtNetNetworks();
                return artNet_.artNetNetwork().localAddress;
            })
    , outputs_{&artNet_, &lanBox_, &sacn_}
{
    // sACN repeats an unchanged universe at the Art-Net keep-alive period; the sender reads
    // off as its one second.
    artNet_.keepAliveChanged = [this](std::int64_t periodMs) { parts_.sacn.setKeepAlivePeriodMs(periodMs); };
    for (OutputPanel* output : outputs_) {
        parts_.route.add(output->status(), output->levels());
    }
}

ConnectionPanel::~ConnectionPanel()
{
    for (OutputPanel* output : outputs_) {
        parts_.route.remove(output->levels());
    }
}

// ---- Opening and closing

void ConnectionPanel::windowOpening()
{
    for (OutputPanel* output : outputs_) {
        output->windowOpening();
    }
    for (OutputPanel* output : outputs_) {
        setButtonLook(output->button(), {text::kOpeningCaption, false, false});
    }
}

void ConnectionPanel::windowClosing()
{
    for (OutputPanel* output : outputs_) {
        if (isLive(*output)) {
            output->darkenForClosing();
        }
    }
    for (OutputPanel* output : outputs_) {
        output->windowClosing();
    }
}

// ---- The one live output

bool ConnectionPanel::isLive(const OutputPanel& output) const
{
    return outputStatus() == output.status();
}

void ConnectionPanel::pressed(OutputPanel& output)
{
    const OutputButton button = output.button();
    if (pOpenDialogCount > 0) {
        // A press that got past a modal dialog must not start a second connect inside the
        // first; the button keeps the look it had.
        setButtonLook(button, looks_[button]);
        return;
    }
    if (isLive(output)) {
        takeDown(output);
        return;
    }
    takeDownOthers(output);
    if (ask(warning(output.warningExplanation())) != DialogAnswer::action || !output.connect()) {
        showReleased(button);
        return;
    }
    showLive(button);
    parts_.desk.setOutputStatus(output.status());
}

void ConnectionPanel::takeDownOthers(const OutputPanel& keep)
{
    if (isLive(keep)) {
        return;
    }
    for (OutputPanel* output : outputs_) {
        if (isLive(*output)) {
            takeDown(*output);
            return;
        }
    }
}

void ConnectionPanel::takeDown(OutputPanel& output)
{
    showReleased(output.button());
    parts_.desk.setOutputStatus(OutputStatusType::notConnected);
    output.disconnect();
}

void ConnectionPanel::wentDown(OutputPanel& output)
{
    if (isLive(output)) {
        showReleased(output.button());
        parts_.desk.setOutputStatus(OutputStatusType::notConnected);
    }
}

// ---- Buttons

void ConnectionPanel::showLive(OutputButton button)
{
    setButtonLook(button, {text::kDisconnectCaption, true, true});
}

void ConnectionPanel::showReleased(OutputButton button)
{
    setButtonLook(button, {text::kConnectCaption, false, false});
}

void ConnectionPanel::setButtonLook(OutputButton button, ConnectButtonLook look)
{
    looks_[button] = look;
    parts_.view.showConnectButton(button, look);
}

// ---- Dialogs

DialogAnswer ConnectionPanel::ask(const DialogRequest& request)
{
    ++pOpenDialogCount;
    struct Closed {
        int& count;
        ~Closed() { --count; }
    } closed{pOpenDialogCount};
    return parts_.dialogs.run(request);
}

void ConnectionPanel::showMessage(const std::string& message, const std::string& explanation)
{
    ask(DialogRequest{DialogIcon::none, message, explanation, text::kOkCaption, {}, {}});
}

// ---- Keys

bool ConnectionPanel::keyDown(KeyReceiver receiver, std::string_view key, bool shiftHeld)
{
    if (receiverKeepsKey(receiver, key)) {
        return false;
    }
    if (parts_.desk.handleKeyDown(key, shiftHeld)) {
        return true;
    }
    return receiverRefusesKey(receiver, key);
}

} // namespace quendal::output::panel
