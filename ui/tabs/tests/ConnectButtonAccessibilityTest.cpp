#include "ConnectTabFixture.h"

#include "quendal/testing/NamedCases.h"
#include "quendal/ui/widgets/FilledRectangle.h"

#include <QAccessible>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;

struct ConnectActionCase {
    std::string name;
    bool artNet; // else the LanBox
    QString action;
    QString answer; // to the warning
    bool live;
};

class ConnectButtonAccessibleAction : public ConnectTabFixture,
                                      public ::testing::WithParamInterface<ConnectActionCase> {};

// A tool's press or toggle on a connect button takes the click's path: the panel asks its
// warning first, and the button shows what the panel then decided.
TEST_P(ConnectButtonAccessibleAction, AsksTheWarningAndShowsWhatThePanelDecided)
{
    const ConnectActionCase& c = GetParam();
    settings.values = {{"lanbox.port", "4777"}, {"lanbox.ip.address", "192.0.2.77"}};
    open();
    QPushButton& button = c.artNet ? tab->BevelButtonConnectArtNet() : tab->BevelButtonConnectLanBox();
    FilledRectangle& frame =
        c.artNet ? tab->RectangleArtNetConnectHighlight() : tab->RectangleLanBoxConnectHighlight();

    answerDialogs({c.answer});
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(a, nullptr);
    a->actionInterface()->doAction(c.action);

    ASSERT_EQ(shown().size(), 1U) << "the warning is asked";
    EXPECT_EQ(shown()[0].message, QStringLiteral("Check your network settings"));
    EXPECT_EQ(c.artNet ? artNet.isConnected() : lanBox.isConnected(), c.live);
    EXPECT_FALSE(c.artNet ? lanBox.isConnected() : artNet.isConnected());
    EXPECT_EQ(button.isChecked(), c.live);
    EXPECT_EQ(a->state().checked, c.live);
    EXPECT_EQ(button.text(), c.live ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    EXPECT_EQ(frame.isVisible(), c.live);
}

INSTANTIATE_TEST_SUITE_P(
    BothButtons, ConnectButtonAccessibleAction,
    ::testing::Values(
        ConnectActionCase{"ArtNetToggledAndConfirmed", true, QAccessibleActionInterface::toggleAction(), "Connect",
                          true},
        ConnectActionCase{"ArtNetToggledAndCancelled", true, QAccessibleActionInterface::toggleAction(), "Cancel",
                          false},
        ConnectActionCase{"ArtNetPressedAndConfirmed", true, QAccessibleActionInterface::pressAction(), "Connect",
                          true},
        ConnectActionCase{"LanBoxToggledAndConfirmed", false, QAccessibleActionInterface::toggleAction(), "Connect",
                          true},
        ConnectActionCase{"LanBoxPressedAndCancelled", false, QAccessibleActionInterface::pressAction(), "Cancel",
                          false}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::ui
