#include "quendal/application/DeskApplication.h"

#include "quendal/app/App.h"
#include "quendal/ui/ApplicationMenus.h"
#include "quendal/app/DeskPreferencesAdapter.h"
#include "quendal/ui/DeskStateCommands.h"
#include "quendal/app/DeskStateFile.h"
#include "quendal/app/DeskStateKeeper.h"
#include "quendal/ui/QtDeskStateDialogs.h"
#include "quendal/ui/EventLogController.h"
#include "quendal/ui/KeyRouter.h"
#include "quendal/app/PanelPreferencesAdapter.h"
#include "quendal/ui/ToolTipPresenter.h"
#include "quendal/app/midi/MidiCommandDesk.h"
#include "quendal/app/midi/MidiPreferencesLogic.h"
#include "quendal/app/midi/MidiService.h"
#include "quendal/app/osc/OscPreferencesLogic.h"
#include "quendal/app/osc/OscService.h"
#include "quendal/app/command/OriginMarkedLog.h"
#include "quendal/app/command/RemoteDesk.h"
#include "quendal/app/remote/RemotePlayPanel.h"
#include "quendal/app/remote/RemotePlayServer.h"
#include "quendal/application/FolderClaim.h"
#include "quendal/application/OutputSockets.h"
#include "quendal/application/StartupTrace.h"
#include "quendal/desk/Desk.h"
#include "quendal/output/panel/ConnectionPanel.h"
#include "quendal/ui/CloseDialog.h"
#include "quendal/ui/MainWindow.h"
#include "quendal/ui/Resources.h"
#include "quendal/ui/SeparateWindows.h"
#include "quendal/ui/tabs/ConnectTabView.h"
#include "quendal/ui/ResourceFolder.h"
#include "quendal/ui/tabs/LogTab.h"
#include "quendal/ui/tabs/MidiPreferencesRow.h"
#include "quendal/ui/desk/DeskControlPicker.h"
#include "quendal/ui/tabs/OscPreferencesRow.h"
#include "quendal/ui/tabs/PreferencesTab.h"
#include "quendal/ui/tabs/QtPanelDialogs.h"
#include "quendal/ui/tabs/RemotePlayBox.h"
#include "quendal/ui/tabs/TabControls.h"

#include <QFormLayout>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace quendal::application {

namespace {

ui::TextFiller richText(const QByteArray& (*resource)())
{
    return [resource](QTextEdit& area) { ui::tabs::showRichText(area, resource()); };
}

// The autosave says its trouble where play goes on: a line in the log, a note in the title.
class WindowNotices final : public app::DeskStateNotices {
public:
    WindowNotices(ui::EventLogController& log, ui::MainWindow& window) : log_(log), window_(window) {}
    void logNotice(const std::string& line) override { log_.appendNotice(QString::fromStdString(line)); }
    void showNotice(const std::string& notice) override { window_.setTitleNote(QString::fromStdString(notice)); }

private:
    ui::EventLogController& log_;
    ui::MainWindow& window_;
};

} // namespace

DeskApplication::DeskApplication(DeskApplicationSetup setup)
{
    std::optional<std::filesystem::path> resumeFile;
    if (setup.preferencesFolder) {
        resumeFile = app::resumeStateFile(*setup.preferencesFolder);
    }
    const std::optional<std::filesystem::path> preferencesFolder = setup.preferencesFolder;
    readOnly_ = setup.folderClaim != nullptr && setup.folderClaim->readOnly();
    sockets_ = std::make_unique<OutputSockets>(timers_, setup.network);
    traceStartupPhase("output sockets made");
    app_ = std::make_unique<app::App>(setup.messages, setup.logFileChooser);
    app_->Event_Open(std::move(setup.preferencesFolder),
                     readOnly_ ? cQZpreferencesManager::Access::readOnly : cQZpreferencesManager::Access::readWrite);
    traceStartupPhase("preferences read");
    toolTips_ = std::make_unique<ui::ToolTipPresenter>(*app_);
    deskPreferences_ = std::make_unique<app::DeskPreferencesAdapter>(*app_);

    logTab_ = std::make_unique<ui::LogTab>(*toolTips_);
    traceStartupPhase("log tab made");
    log_ = std::make_unique<ui::EventLogController>(*app_, logTab_->controls());
    markedLog_ = std::make_unique<app::command::OriginMarkedLog>(*log_);
    desk_ = std::make_unique<desk::Desk>(
        timers_, desk::DeskPorts{sockets_->deskOutput(), app_->level, *markedLog_, *deskPreferences_, *toolTips_});
    traceStartupPhase("desk built");
    // While a surface control is being learned, a key that turns a wheel picks that wheel instead.
    keys_ = std::make_unique<ui::KeyRouter>([this](std::string_view key, bool shiftHeld) {
        return (midiPicker_ != nullptr && midiPicker_->deskKey(key)) || desk_->handleKeyDown(key, shiftHeld);
    });
    windows_ = std::make_unique<ui::SeparateWindows>(ui::WindowServices{*app_, *log_, *keys_, *toolTips_},
                                                     richText(&ui::aboutText), richText(&ui::manualText));
    closeDialog_ = std::make_unique<ui::CloseDialog>();

    mainWindow_ = std::make_unique<ui::MainWindow>(ui::MainWindowParts{
        *app_, *desk_, *log_, *keys_, *windows_, *closeDialog_, windowSteps_, *logTab_, std::move(setup.quit)});
    traceStartupPhase("main window built");
    // The tab panel owns it now.
    static_cast<void>(logTab_.release());
    if (setup.folderClaim != nullptr) {
        log_->appendNotice(setup.folderClaim->logNotice());
    }
    if (readOnly_) {
        mainWindow_->setTitleNote(QStringLiteral("read-only"));
    }

    panelSettings_ = std::make_unique<app::PanelPreferencesAdapter>(*app_);
    panelDialogs_ = std::make_unique<ui::QtPanelDialogs>(*mainWindow_);
    panelView_ = std::make_unique<ui::ConnectTabView>(mainWindow_->connectTab(), mainWindow_->preferencesTab());
    panel_ = std::make_unique<output::panel::ConnectionPanel>(output::panel::ConnectionPanelParts{
        sockets_->artNet(), sockets_->lanBox(), *desk_, app_->level, *panelSettings_, *panelDialogs_, *panelView_,
        sockets_->interfaces(), sockets_->sacn(), *log_, sockets_->deskOutput(), sockets_->dmxUsb(),
        sockets_->serialPorts()});
    panelView_->forwardTo(*panel_);
    windowSteps_.attach(*panel_, *panelView_);
    traceStartupPhase("connection panel made");

    menus_ = std::make_unique<ui::ApplicationMenus>(*app_, *log_, *mainWindow_, *windows_);
    windows_->setMenus(*menus_);
    mainWindow_->installMenus(*menus_);
    traceStartupPhase("menus installed");

    app::DeskStateDialogs* deskStateDialogs = setup.deskStateDialogs;
    if (deskStateDialogs == nullptr) {
        ownDeskStateDialogs_ = std::make_unique<ui::QtDeskStateDialogs>(setup.messages);
        deskStateDialogs = ownDeskStateDialogs_.get();
    }
    deskStateDialogs_ = deskStateDialogs;
    deskStateNotices_ = std::make_unique<WindowNotices>(*log_, *mainWindow_);
    deskState_ = std::make_unique<app::DeskStateKeeper>(*desk_, timers_, *deskStateDialogs, *deskStateNotices_,
                                                        std::move(resumeFile));
    if (readOnly_) {
        deskState_->makeReadOnly();
    }
    deskStateCommands_ = std::make_unique<ui::DeskStateMenuHandler>(*deskState_);
    menus_->addApplicationHandler(*deskStateCommands_);
    ui::bindResumeCheckBox(mainWindow_->preferencesTab().CheckBoxResumeDesk(), app_->preferences());
    // Every view is there to follow it, and no output is connected yet, so nothing is sent.
    deskState_->resume(ui::resumeDeskWanted(app_->preferences()));
    traceStartupPhase("desk state resumed");

    remoteDesk_ = std::make_unique<app::command::RemoteDesk>(*desk_, *markedLog_);
    remoteServer_ = std::make_unique<app::remote::RemotePlayServer>(*remoteDesk_, *markedLog_, timers_, clock_);
    remotePanel_ = std::make_unique<app::remote::RemotePlayPanel>(*panelSettings_, sockets_->interfaces(),
                                                                  *remoteServer_, setup.network.remoteListenAddress);
    // Listens from the start when the preferences say so; the box follows.
    remotePanel_->open();
    remoteBox_ = new ui::RemotePlayBox(mainWindow_->preferencesTab().GroupBoxRemote(), *remotePanel_);
    traceStartupPhase("remote play made");

    osc_ = std::make_unique<app::osc::OscService>(*remoteDesk_, clock_, timers_, sockets_->interfaces(),
                                                  setup.network.oscBindAddress);
    osc_->apply(app::osc::OscSettings::readFrom(app_->preferences()));
    oscPreferences_ = std::make_unique<app::osc::OscPreferencesLogic>(
        app_->preferences(), sockets_->interfaces(), [osc = osc_.get()](const app::osc::OscSettings& settings) {
            osc->apply(settings);
        });
    oscRow_ = new ui::OscPreferencesRow;
    remoteBox_->rows().addRow(QStringLiteral("OSC"), oscRow_);
    bindOscRow(*oscRow_);
    traceStartupPhase("OSC made");
    makeMidi(preferencesFolder);
}

void DeskApplication::makeMidi(std::optional<std::filesystem::path> preferencesFolder)
{
    // The shipped profiles, then the user's beside the preferences, which stand in for a
    // shipped one of the same name; what "Learn…" maps is kept there too.
    std::vector<std::filesystem::path> profileFolders{
        std::filesystem::path(ui::resourceFolder().toStdString()) / "midi"};
    std::filesystem::path userFolder;
    if (preferencesFolder) {
        userFolder = *preferencesFolder / "org.quendal.Quendal.midi";
    }
    midiDesk_ = std::make_unique<app::midi::MidiCommandDesk>(*remoteDesk_);
    midi_ = std::make_unique<app::midi::MidiService>(
        *midiDesk_, clock_, timers_, [log = markedLog_.get()](const std::string& line) { log->appendTextToLog(line); },
        std::move(profileFolders), app::midi::MidiService::rtMidi("Quendal"), std::move(userFolder));
    midiDesk_->changed = [midi = midi_.get()] { midi->deskChanged(); };
    const auto apply = [desk = midiDesk_.get(), midi = midi_.get()](const app::midi::MidiSettings& settings) {
        desk->setPortName(settings.input);
        midi->apply(settings);
    };
    apply(app::midi::MidiSettings::readFrom(app_->preferences()));
    app::midi::MidiService& midi = *midi_;
    midiPreferences_ = std::make_unique<app::midi::MidiPreferencesLogic>(
        app_->preferences(),
        app::midi::MidiBoxSource{[&midi] { return midi.inputs(); }, [&midi] { return midi.outputs(); },
                                 [&midi] { return midi.profiles(); }, [&midi] { return midi.status(); },
                                 [&midi] { return midi.toolTip(); }},
        apply);
    midiRow_ = &mainWindow_->preferencesTab().midiRow();
    bindMidiRow(*midiRow_);
    traceStartupPhase("MIDI made");
}

void DeskApplication::bindMidiRow(ui::MidiPreferencesRow& row)
{
    app::midi::MidiPreferencesLogic& logic = *midiPreferences_;
    logic.showStatus();
    row.show(logic.state());
    logic.changed = [&row, &logic] { row.show(logic.state()); };
    ui::MidiSurfaceDialog& dialog = row.dialog();
    app::midi::MidiService& midi = *midi_;
    // While learning, a desk control clicked is picked, not played; the picker only listens.
    midiPicker_ = new ui::DeskControlPicker(mainWindow_->deskView());
    ui::DeskControlPicker& picker = *midiPicker_;
    midi.statusChanged = [&logic, &dialog, &midi, &picker] {
        logic.showStatus();
        dialog.showLearning(midi.learning(), midi.learnStatus());
        if (!midi.learning()) {
            picker.stop();
        }
    };
    dialog.learnWanted = [&midi, &picker] {
        midi.startLearning();
        if (midi.learning()) {
            picker.start();
        }
    };
    dialog.learnCancelled = [&midi] { midi.cancelLearning(); };
    picker.cancelled = [&midi] { midi.cancelLearning(); };
    picker.picked = [&midi](ui::DeskControlPicker::Kind kind, int number) {
        using Kind = ui::DeskControlPicker::Kind;
        const app::midi::Action action = kind == Kind::lever  ? app::midi::Action::lever
                                         : kind == Kind::lock ? app::midi::Action::lock
                                                              : app::midi::Action::wheel;
        midi.learnPicked(app::midi::DeskPick{action, number});
    };
    dialog.learnPicked = [&midi](const app::midi::DeskPick& pick) { midi.learnPicked(pick); };
    row.allowToggled = [&logic](bool allowed) { logic.allowToggled(allowed); };
    dialog.apiChosen = [&logic](int index) { logic.apiChosen(index); };
    dialog.inputChosen = [&logic](int index) { logic.inputChosen(index); };
    dialog.outputChosen = [&logic](int index) { logic.outputChosen(index); };
    dialog.profileChosen = [&logic](int index) { logic.profileChosen(index); };
    dialog.portsWanted = [&logic] { logic.refresh(); };
}

void DeskApplication::bindOscRow(ui::OscPreferencesRow& row)
{
    app::osc::OscPreferencesLogic& logic = *oscPreferences_;
    app::osc::OscService& osc = *osc_;
    logic.showStatus(osc.status());
    row.show(logic.state());
    logic.changed = [&row, &logic] { row.show(logic.state()); };
    osc.statusChanged = [&logic, &osc] { logic.showStatus(osc.status()); };
    row.allowToggled = [&logic](bool allowed) { logic.allowToggled(allowed); };
    row.portEdited = [&logic](const std::string& text) { logic.portEdited(text); };
    row.networkChosen = [&logic](int index) { logic.networkChosen(index); };
    row.networksWanted = [&logic] { logic.refreshNetworks(); };
    row.toolTipText = [&osc] { return app::osc::droppedMessagesText(osc.drops()); };
}

DeskApplication::~DeskApplication()
{
    // The members go in the reverse of their declaration, which is the reverse of the
    // construction: the menus and windows first (the open ones store their places), the App
    // with the preferences file after them, the sockets last. One step cannot wait for that:
    // the connection panel and its view go before the main window, which still holds the
    // window steps and runs them on a close; the steps let go of the panel now, so that a
    // close reaching the window during the teardown finds nothing to do, not a freed panel.
    // Before all that, the desk's last second of play is written, while the desk is whole.
    deskState_->flush();
    windowSteps_.detach();
    // The OSC row outlives the logic it calls; a focus change during the teardown must not
    // reach it.
    oscRow_->allowToggled = nullptr;
    oscRow_->portEdited = nullptr;
    oscRow_->networkChosen = nullptr;
    oscRow_->networksWanted = nullptr;
    oscRow_->toolTipText = nullptr;
    midiRow_->allowToggled = nullptr;
    midiRow_->dialog().apiChosen = nullptr;
    midiRow_->dialog().inputChosen = nullptr;
    midiRow_->dialog().outputChosen = nullptr;
    midiRow_->dialog().profileChosen = nullptr;
    midiRow_->dialog().portsWanted = nullptr;
    midiRow_->dialog().learnWanted = nullptr;
    midiRow_->dialog().learnCancelled = nullptr;
    midiRow_->dialog().learnPicked = nullptr;
    midiPicker_->picked = nullptr;
    midiPicker_->cancelled = nullptr;
    // The desk view takes the picker with it; the keys must not reach it meanwhile.
    midiPicker_ = nullptr;
    midi_->statusChanged = nullptr;
    // The box is the main window's, which goes after the panel it shows; every page is told.
    delete remoteBox_;
    remoteServer_->stop();
}

void DeskApplication::open()
{
    mainWindow_->open();
    // Settings the file holds as markup were read while the window was being built; they
    // are reported in one message once the window is on the screen, not one box per read
    // before anything is shown.
    QTimer::singleShot(0, mainWindow_.get(), [app = app_.get()] { app->preferences().reportUnreadableValues(); });
    // Said once the window is there to say it over.
    if (std::optional<std::string> message = deskState_->takeStartupMessage()) {
        QTimer::singleShot(0, mainWindow_.get(), [this, text = std::move(*message)] {
            deskStateDialogs_->showMessage(text);
        });
    }
}

} // namespace quendal::application
