#pragma once

#include "quendal/application/DeskNetworkSetup.h"
#include "quendal/application/PanelWindowSteps.h"
#include "quendal/qt/QtClocks.h"
#include "quendal/qt/QtTimerFactory.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace quendal::app {
class App;
class DeskStateDialogs;
class DeskStateKeeper;
class DeskStateNotices;
class DeskPreferencesAdapter;
class LogFileChooser;
class MessagePresenter;
class PanelPreferencesAdapter;
} // namespace quendal::app

namespace quendal::ui {
class ApplicationMenus;
class DeskStateMenuHandler;
class EventLogController;
class KeyRouter;
class ToolTipPresenter;
} // namespace quendal::ui

namespace quendal::app::osc {
class OscPreferencesLogic;
class OscService;
} // namespace quendal::app::osc

namespace quendal::app::midi {
class MidiCommandDesk;
class MidiPreferencesLogic;
class MidiService;
} // namespace quendal::app::midi

namespace quendal::output::panel {
class ConnectionPanel;
}

namespace quendal::app::command {
class OriginMarkedLog;
class RemoteDesk;
} // namespace quendal::app::command

namespace quendal::app::remote {
class RemotePlayPanel;
class RemotePlayServer;
} // namespace quendal::app::remote

namespace quendal::desk {
class Desk;
}

namespace quendal::ui {
class CloseDialog;
class ConnectTabView;
class DeskControlPicker;
class LogTab;
class MainWindow;
class MidiPreferencesRow;
class OscPreferencesRow;
class QtPanelDialogs;
class RemotePlayBox;
class SeparateWindows;
} // namespace quendal::ui

namespace quendal::application {

class FolderClaim;
class OutputSockets;

struct DeskApplicationSetup {
    app::MessagePresenter& messages;
    app::LogFileChooser& logFileChooser;
    // Where the preferences file lives; empty when no folder could be found.
    std::optional<std::filesystem::path> preferencesFolder;
    // Ends the event loop; the main window's last close step.
    std::function<void()> quit;
    // Where the outputs bind and send: the production addresses unless a test says otherwise.
    DeskNetworkSetup network = {};
    // Answers the desk state's file dialogs and questions; the application's own when null.
    app::DeskStateDialogs* deskStateDialogs = nullptr;
    // The preferences folder's lock, taken before; null runs unguarded, as tests that make
    // many runs in one process do. Read-only, nothing is written into the folder.
    const FolderClaim* folderClaim = nullptr;
};

// Everything one run of the program is made of, made in the order each needs the others and
// destroyed in the reverse order: the two output sockets, the App with its preferences, the
// Log tab's controls, the event log, the desk (sending through the sockets), the key routing,
// the separate windows, the close dialog, the main window, the connection panel over its
// Connect tab and the menus. The preferences file is written when the App goes; the sockets
// close last.
//
// Needs the QApplication. Nothing is shown until open().
class DeskApplication {
public:
    explicit DeskApplication(DeskApplicationSetup setup);
    ~DeskApplication();
    DeskApplication(const DeskApplication&) = delete;
    DeskApplication& operator=(const DeskApplication&) = delete;

    // The main window's opening: placed, the outputs' opening step, shown.
    void open();

    // Another desk holds the preferences folder: the preferences and the desk state are
    // read, never written, and the title says "read-only".
    bool readOnly() const { return readOnly_; }

    app::App& app() const { return *app_; }
    ui::EventLogController& log() const { return *log_; }
    desk::Desk& desk() const { return *desk_; }
    ui::KeyRouter& keys() const { return *keys_; }
    ui::SeparateWindows& windows() const { return *windows_; }
    ui::CloseDialog& closeDialog() const { return *closeDialog_; }
    ui::MainWindow& mainWindow() const { return *mainWindow_; }
    ui::ApplicationMenus& menus() const { return *menus_; }
    output::panel::ConnectionPanel& panel() const { return *panel_; }
    OutputSockets& outputs() const { return *sockets_; }
    app::DeskStateKeeper& deskState() const { return *deskState_; }
    // The one road from remote ways in (the page, OSC) into the desk.
    app::command::RemoteDesk& remoteDesk() const { return *remoteDesk_; }
    app::remote::RemotePlayServer& remotePlay() const { return *remoteServer_; }
    app::remote::RemotePlayPanel& remotePlayPanel() const { return *remotePanel_; }
    // The Preferences tab's Remote box; more rows go in its form layout (the OSC row is one).
    ui::RemotePlayBox& remotePlayBox() const { return *remoteBox_; }
    app::osc::OscService& osc() const { return *osc_; }

private:
    void bindOscRow(ui::OscPreferencesRow& row);
    void makeMidi(std::optional<std::filesystem::path> preferencesFolder);
    void bindMidiRow(ui::MidiPreferencesRow& row);

    QtTimerFactory timers_;
    QtMonotonicClock clock_;
    bool readOnly_ = false;
    std::unique_ptr<OutputSockets> sockets_;
    PanelWindowSteps windowSteps_;
    std::unique_ptr<app::App> app_;
    std::unique_ptr<ui::ToolTipPresenter> toolTips_;
    std::unique_ptr<app::DeskPreferencesAdapter> deskPreferences_;
    // Until the main window takes it into its tab panel.
    std::unique_ptr<ui::LogTab> logTab_;
    std::unique_ptr<ui::EventLogController> log_;
    // Between the desk and the log: marks the lines of remote and OSC actions with who acted.
    std::unique_ptr<app::command::OriginMarkedLog> markedLog_;
    std::unique_ptr<desk::Desk> desk_;
    std::unique_ptr<ui::KeyRouter> keys_;
    std::unique_ptr<ui::SeparateWindows> windows_;
    std::unique_ptr<ui::CloseDialog> closeDialog_;
    std::unique_ptr<ui::MainWindow> mainWindow_;
    std::unique_ptr<app::PanelPreferencesAdapter> panelSettings_;
    std::unique_ptr<ui::QtPanelDialogs> panelDialogs_;
    std::unique_ptr<ui::ConnectTabView> panelView_;
    std::unique_ptr<output::panel::ConnectionPanel> panel_;
    // Before the menus, so that the menus that call it go first.
    std::unique_ptr<app::DeskStateDialogs> ownDeskStateDialogs_;
    app::DeskStateDialogs* deskStateDialogs_ = nullptr;
    // The autosave's trouble, in the log and the window's title.
    std::unique_ptr<app::DeskStateNotices> deskStateNotices_;
    std::unique_ptr<app::DeskStateKeeper> deskState_;
    std::unique_ptr<ui::DeskStateMenuHandler> deskStateCommands_;
    std::unique_ptr<ui::ApplicationMenus> menus_;
    // Remote play: after the desk state keeper, whose change hook it chains, so it goes first.
    std::unique_ptr<app::command::RemoteDesk> remoteDesk_;
    std::unique_ptr<app::remote::RemotePlayServer> remoteServer_;
    std::unique_ptr<app::remote::RemotePlayPanel> remotePanel_;
    // Owned by its group box on the Preferences tab.
    ui::RemotePlayBox* remoteBox_ = nullptr;
    // OSC control through the same command model; its row is in the Remote box, which owns it.
    std::unique_ptr<app::osc::OscService> osc_;
    std::unique_ptr<app::osc::OscPreferencesLogic> oscPreferences_;
    ui::OscPreferencesRow* oscRow_ = nullptr;
    // A MIDI control surface through the same command model; its row is the Preferences tab's.
    std::unique_ptr<app::midi::MidiCommandDesk> midiDesk_;
    std::unique_ptr<app::midi::MidiService> midi_;
    std::unique_ptr<app::midi::MidiPreferencesLogic> midiPreferences_;
    ui::MidiPreferencesRow* midiRow_ = nullptr;
    // Owned by the desk view.
    ui::DeskControlPicker* midiPicker_ = nullptr;
};

} // namespace quendal::application
