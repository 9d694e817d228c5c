#include "quendal/ui/MainWindow.h"

#include "quendal/app/App.h"
#include "quendal/app/ApplicationMenus.h"
#include "quendal/app/EventLogController.h"
#include "quendal/app/KeyRouter.h"
#include "quendal/ui/DeskFonts.h"
#include "quendal/ui/LogTextArea.h"
#include "quendal/ui/MainWindowOutputs.h"
#include "quendal/ui/Resources.h"
#include "quendal/ui/SeparateWindows.h"
#include "quendal/ui/WindowPlacement.h"
#include "quendal/ui/desk/DeskView.h"
#include "quendal/ui/tabs/AboutTab.h"
#include "quendal/ui/tabs/ConnectTab.h"
#include "quendal/ui/tabs/LogTab.h"
#include "quendal/ui/tabs/ManualTab.h"
#include "quendal/ui/tabs/PreferencesTab.h"
#include "quendal/ui/tabs/StageView.h"
#include "quendal/ui/tabs/TabPanelLayout.h"
#include "quendal/ui/widgets/DisclosureTriangle.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

namespace quendal::ui {

namespace {

constexpr QRect kDeskBounds{0, 0, 512, MainWindow::kContentHeight};
constexpr QRect kTriangleBounds{487, 611, 18, 18};

} // namespace

MainWindow::MainWindow(const MainWindowParts& parts)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowMinimizeButtonHint),
      pParts(parts), pContent(new QWidget)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setAccessibleName(windowTitle());
    // Window pixels count from the content area's top-left, under the menu bar.
    WindowPixelLayout::markWindowOrigin(pContent);
    // The content takes the focus at opening, so no control shows a focus frame or takes
    // Space before the user chooses one; keys play the desk wherever the focus is.
    pContent->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(pContent);
    auto* placement = new WindowPixelLayout(pContent);

    pDeskView = new DeskView(parts.desk, ContactorPictures{onPicture(), dim1Picture(), offPicture()});
    placement->place(pDeskView, kDeskBounds);

    buildTabPanel();
    placement->place(pTabs, tabs::kTabPanelBounds);

    // Over the desk's bottom strip.
    pTriangle = new DisclosureTriangle;
    pTriangle->setObjectName(QStringLiteral("WindowDisclosureTriangle"));
    pTriangle->setAccessibleName(QStringLiteral("Hide the tab panel"));
    placement->place(pTriangle, kTriangleBounds);
    pTriangle->raise();
    connect(pTriangle, &DisclosureTriangle::toggled, this, &MainWindow::WindowDisclosureTriangle_Action);

    connectOpenButtons();
    parts.keys.registerReceiver(*this, app::KeyReceiver::window);
    parts.keys.registerReceiver(pLog->TextAreaLog(), app::KeyReceiver::logArea);

    // The window's size follows the content's, which only the triangle changes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setContentWidth(kWidth);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildTabPanel()
{
    pTabs = new QTabWidget;
    pTabs->setObjectName(QStringLiteral("windowTabPanel"));
    pTabs->setAccessibleName(QStringLiteral("Views"));
    pTabs->setFont(systemFont());
    pTabs->setFocusPolicy(Qt::TabFocus);

    pAbout = new AboutTab(pParts.keys);
    pStage = new StageView(pParts.app.level);
    pLog = &pParts.logTab;
    pManual = new ManualTab(pParts.keys);
    pConnect = new ConnectTab(pParts.keys);
    pPreferences = new PreferencesTab(pParts.desk);
    const std::array<QWidget*, tabs::kTabTitles.size()> pages{pAbout, pStage, pLog, pManual, pConnect, pPreferences};
    for (std::size_t tab = 0; tab < pages.size(); ++tab) {
        pages[tab]->setAccessibleName(QString::fromLatin1(tabs::kTabTitles[tab]));
        pTabs->addTab(pages[tab], QString::fromLatin1(tabs::kTabTitles[tab]));
    }
    pTabs->setCurrentIndex(app::kAboutTab);
    connect(pTabs, &QTabWidget::currentChanged, this, &MainWindow::windowTabPanel_Change);
}

void MainWindow::connectOpenButtons()
{
    SeparateWindows& windows = pParts.windows;
    connect(&pAbout->BevelButtonOpenAboutInNewWindow(), &QPushButton::clicked, this,
            [&windows] { windows.showAboutWindow(); });
    connect(&pManual->BevelButtonOpenManualInNewWindow(), &QPushButton::clicked, this,
            [&windows] { windows.showManualWindow(); });
    connect(&pLog->BevelButtonOpenLogInNewWindow(), &QPushButton::clicked, this,
            [&windows] { windows.showLogWindow(); });
}

void MainWindow::installMenus(app::ApplicationMenus& menus)
{
    setMenuBar(menus.createMenuBar(this));
    menus.registerMainWindow(*this);
}

void MainWindow::open()
{
    placeWindow(*this, pParts.app.preferences(), kMainWindowKeys, DefaultCorner::topLeft);
    pParts.outputs.windowOpening();
    show();
    pContent->setFocus();
}

void MainWindow::setContentWidth(int width)
{
    // The desk stays where it is; a narrower content area leaves the panel outside. The
    // window takes its new size at once, not at the next layout pass, so that a tab shown
    // right after widening is already in view.
    pContent->setFixedSize(width, kContentHeight);
    layout()->invalidate();
    layout()->activate();
}

void MainWindow::WindowDisclosureTriangle_Action()
{
    const bool folded = pTriangle->isChecked();
    pTriangle->setAccessibleName(folded ? QStringLiteral("Show the tab panel") : QStringLiteral("Hide the tab panel"));
    setContentWidth(folded ? kFoldedWidth : kWidth);
}

void MainWindow::windowTabPanel_Change(int tab)
{
    if (tab == app::kLogTab) {
        pLog->TextAreaLog().setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::showTab(int tab)
{
    pTriangle->setChecked(false);
    pTabs->setCurrentIndex(tab);
}

void MainWindow::quitApplication()
{
    if (pClosing || pClosed) {
        return;
    }
    close();
}

void MainWindow::quitNow()
{
    if (pClosed) {
        return;
    }
    // Nobody may be there to answer, so nothing is asked and nothing is thrown away.
    pParts.log.keepUnsavedEntries();
    runCloseSteps();
    // Hidden rather than closed: a close prompt open at this moment still holds the close
    // event of the window, which ends once its dialog has gone.
    hide();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Quit and the window manager's close arrive here, so neither can skip the save prompt
    // or the close steps.
    if (!pClosed && !pClosing && allowClose() && !pClosed) {
        runCloseSteps();
    }
    // Closed also when a signal ended the run while the close prompt was open.
    if (pClosed) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool MainWindow::allowClose()
{
    pClosing = true;
    const bool allowed = pParts.log.allowClose(pParts.closePrompt);
    pClosing = false;
    return allowed;
}

void MainWindow::runCloseSteps()
{
    pClosed = true;
    // The outputs' step comes first: nothing may still be lit once the desk has gone.
    pParts.outputs.windowClosing();
    storePosition(*this, pParts.app.preferences(), kMainWindowKeys);
    // Each stores its own place as it closes.
    pParts.windows.closeAll();
    if (pParts.quit) {
        pParts.quit();
    }
}

} // namespace quendal::ui
