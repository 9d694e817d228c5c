#pragma once

#include "quendal/application/DeskNetworkSetup.h"
#include "quendal/application/PanelWindowSteps.h"
#include "quendal/qt/QtTimerFactory.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace quendal::app {
class App;
class ApplicationMenus;
class DeskStateDialogs;
class DeskStateKeeper;
class DeskStateMenuHandler;
class DeskPreferencesAdapter;
class EventLogController;
class KeyRouter;
class LogFileChooser;
class MessagePresenter;
class PanelPreferencesAdapter;
class ToolTipPresenter;
} // namespace quendal::app

namespace quendal::output::panel {
class ConnectionPanel;
}

namespace quendal::desk {
class Desk;
}

namespace quendal::ui {
class CloseDialog;
class ConnectTabView;
class LogTab;
class MainWindow;
class QtPanelDialogs;
class SeparateWindows;
} // namespace quendal::ui

namespace quendal::application {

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

    app::App& app() const { return *pApp; }
    app::EventLogController& log() const { return *pLog; }
    desk::Desk& desk() const { return *pDesk; }
    app::KeyRouter& keys() const { return *pKeys; }
    ui::SeparateWindows& windows() const { return *pWindows; }
    ui::CloseDialog& closeDialog() const { return *pCloseDialog; }
    ui::MainWindow& mainWindow() const { return *pMainWindow; }
    app::ApplicationMenus& menus() const { return *pMenus; }
    output::panel::ConnectionPanel& panel() const { return *pPanel; }
    OutputSockets& outputs() const { return *pSockets; }
    app::DeskStateKeeper& deskState() const { return *deskState_; }

private:
    QtTimerFactory pTimers;
    std::unique_ptr<OutputSockets> pSockets;
    PanelWindowSteps pWindowSteps;
    std::unique_ptr<app::App> pApp;
    std::unique_ptr<app::ToolTipPresenter> pToolTips;
    std::unique_ptr<app::DeskPreferencesAdapter> pDeskPreferences;
    // Until the main window takes it into its tab panel.
    std::unique_ptr<ui::LogTab> pLogTab;
    std::unique_ptr<app::EventLogController> pLog;
    std::unique_ptr<desk::Desk> pDesk;
    std::unique_ptr<app::KeyRouter> pKeys;
    std::unique_ptr<ui::SeparateWindows> pWindows;
    std::unique_ptr<ui::CloseDialog> pCloseDialog;
    std::unique_ptr<ui::MainWindow> pMainWindow;
    std::unique_ptr<app::PanelPreferencesAdapter> pPanelSettings;
    std::unique_ptr<ui::QtPanelDialogs> pPanelDialogs;
    std::unique_ptr<ui::ConnectTabView> pPanelView;
    std::unique_ptr<output::panel::ConnectionPanel> pPanel;
    std::unique_ptr<app::ApplicationMenus> pMenus;
    std::unique_ptr<app::DeskStateDialogs> ownDeskStateDialogs_;
    app::DeskStateDialogs* deskStateDialogs_ = nullptr;
    std::unique_ptr<app::DeskStateKeeper> deskState_;
    std::unique_ptr<app::DeskStateMenuHandler> deskStateCommands_;
};

} // namespace quendal::application
