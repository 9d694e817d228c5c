#include "PanelRig.h"

namespace quendal::output::panel {
namespace {

using desk::OutputStatusType;

const char* const kErrorExplanation =
    "Make sure your settings and network connections are correct (see the Quendal manual). Continuing may lead to "
    "further errors.";

DialogRequest artNetErrorDialog(const std::string& message)
{
    return {DialogIcon::caution, message, kErrorExplanation, "Disconnect", "Continue", ""};
}

DialogRequest messageBox(const std::string& message, const std::string& explanation = "")
{
    return {DialogIcon::none, message, explanation, "OK", "", ""};
}

class ErrorHandlingTest : public PanelTest {
protected:
    // Art-Net live, the warning answered and forgotten.
    void artNetLive()
    {
        pressArtNet();
        dialogs().shown.clear();
    }

    void artNetSocketError(std::int64_t number, const std::string& message)
    {
        rig().artNetEndpoint.raiseError(number, message);
    }
};

TEST_F(ErrorHandlingTest, AnArtNetErrorNumberedZeroIsAPlainMessage)
{
    artNetLive();

    artNetSocketError(0, "refused");

    EXPECT_EQ(dialogs().shown,
              (std::vector<DialogRequest>{messageBox("ArtNetSocket error: Runtime exception 0: refused")}));
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::artNet);
}

TEST_F(ErrorHandlingTest, ContinueInTheArtNetErrorDialogKeepsTheOutputLive)
{
    artNetLive();
    dialogs().willAnswer(DialogAnswer::alternate);

    artNetSocketError(7, "Network unreachable");

    EXPECT_EQ(dialogs().shown,
              (std::vector<DialogRequest>{artNetErrorDialog("Runtime exception 7: Network unreachable")}));
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::artNet);
    EXPECT_TRUE(rig().artNet.isConnected());
    EXPECT_EQ(view().artNetButton, (ConnectButtonLook{"Disconnect", true, true}));
}

TEST_F(ErrorHandlingTest, DisconnectInTheArtNetErrorDialogTakesTheOutputDown)
{
    artNetLive();
    reply(output::artnet::testsupport::outputNode(10));
    dialogs().willAnswer(DialogAnswer::action);

    artNetSocketError(7, "Network unreachable");

    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_FALSE(rig().artNet.isConnected());
    EXPECT_EQ(view().artNetButton, (ConnectButtonLook{"Connect", false, false}));
    EXPECT_TRUE(view().rows.empty());
}

// The dialog's event loop delivers the second error while the first dialog is open: it is
// dropped. Once the dialog has closed, the next error opens one again.
TEST_F(ErrorHandlingTest, ASecondArtNetErrorWhileTheDialogIsOpenIsDropped)
{
    artNetLive();
    dialogs().willAnswer(DialogAnswer::alternate, [this] { artNetSocketError(8, "second"); });

    artNetSocketError(7, "first");

    EXPECT_EQ(dialogs().shown, (std::vector<DialogRequest>{artNetErrorDialog("Runtime exception 7: first")}));
    EXPECT_EQ(dialogs().mostOpenAtOnce, 1);

    rig().clock.advanceSeconds(3); // past the socket's own two-second repeat window
    dialogs().willAnswer(DialogAnswer::alternate);
    artNetSocketError(9, "third");
    EXPECT_EQ(dialogs().shown.size(), 2u);
}

// The nodes keep answering while the error dialog is open; the list follows them, and
// "Disconnect" afterwards still empties it.
TEST_F(ErrorHandlingTest, TheListFollowsTheNodesWhileTheErrorDialogIsOpen)
{
    artNetLive();
    std::size_t rowsWhileOpen = 0;
    dialogs().willAnswer(DialogAnswer::action, [&] {
        reply(output::artnet::testsupport::outputNode(10, 2));
        rowsWhileOpen = view().rows.size();
    });

    artNetSocketError(7, "first");

    EXPECT_EQ(rowsWhileOpen, 2u);
    EXPECT_TRUE(view().rows.empty());
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
}

// The frame a newly discovered destination is sent fails, and "Disconnect" is chosen while
// the socket is still inside its reply handling: the tab must end up empty and down.
TEST_F(ErrorHandlingTest, DisconnectFromInsideDiscoveryLeavesTheTabEmptyAndDown)
{
    artNetLive();
    rig().artNetEndpoint.failSends(65, "No route to host");
    dialogs().willAnswer(DialogAnswer::action);

    reply(output::artnet::testsupport::outputNode(10, 2));

    EXPECT_EQ(dialogs().shown,
              (std::vector<DialogRequest>{artNetErrorDialog("Runtime exception 65: No route to host")}));
    EXPECT_TRUE(view().rows.empty());
    EXPECT_EQ(view().selectedRow, -1);
    EXPECT_EQ(rig().artNet.DMXdestinationCount(), 0);
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().artNetButton, (ConnectButtonLook{"Connect", false, false}));
}

// A failed bind has already been shown in the error dialog; the output is not live,
// whichever button the user chose there.
TEST_F(ErrorHandlingTest, AFailedArtNetBindLeavesTheOutputDown)
{
    rig().artNetEndpoint.failNextBind(10, "The address is in use");
    dialogs().willAnswer(DialogAnswer::action);
    dialogs().willAnswer(DialogAnswer::alternate);

    panel().artNet().BevelButtonConnectArtNet_Action();

    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[1], artNetErrorDialog("Runtime exception 10: The address is in use"));
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().artNetButton, (ConnectButtonLook{"Connect", false, false}));
}

// The socket holds back a repeat of an error within two seconds; a second failed bind in
// that time must still be reported.
TEST_F(ErrorHandlingTest, ARepeatedFailedArtNetBindIsStillReported)
{
    rig().artNetEndpoint.failNextBind(10, "The address is in use");
    pressArtNet();
    dialogs().shown.clear();

    rig().artNetEndpoint.failNextBind(10, "The address is in use");
    pressArtNet();

    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[1], messageBox("ArtNetSocket error: the Art-Net port could not be opened."));
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
}

// The first poll fails and the user answers "Disconnect" while connecting: the output must
// not then be shown live over a closed socket.
TEST_F(ErrorHandlingTest, DisconnectChosenWhileConnectingLeavesTheOutputDown)
{
    rig().artNetEndpoint.failSends(65, "No route to host");
    dialogs().willAnswer(DialogAnswer::action); // the warning
    dialogs().willAnswer(DialogAnswer::action); // "Disconnect"

    panel().artNet().BevelButtonConnectArtNet_Action();

    EXPECT_EQ(dialogs().shown.size(), 2u);
    EXPECT_FALSE(rig().artNet.isConnected());
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().artNetButton, (ConnectButtonLook{"Connect", false, false}));
}

TEST_F(ErrorHandlingTest, ALanBoxErrorIsAMessageWithItsCodeAndLeavesTheOutputAlone)
{
    pressLanBox();
    dialogs().shown.clear();

    rig().lanBoxEndpoint.raiseError(5, "Host unreachable");

    EXPECT_EQ(dialogs().shown,
              (std::vector<DialogRequest>{messageBox("Connection error: 5, in 'mainWindow.theSocket.error'")}));
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::lanBox);
    EXPECT_TRUE(rig().lanBox.isConnected());
}

TEST_F(ErrorHandlingTest, LanBoxErrorsWhileItsMessageIsOpenDoNotStackUp)
{
    pressLanBox();
    dialogs().shown.clear();
    dialogs().willAnswer(DialogAnswer::action, [this] { rig().lanBoxEndpoint.raiseError(6, "again"); });

    rig().lanBoxEndpoint.raiseError(5, "Host unreachable");

    EXPECT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().mostOpenAtOnce, 1);
}

// A modal dialog keeps the window's input away, but a press queued before it opened can
// still arrive: it must not start a second connect inside the first.
TEST_F(ErrorHandlingTest, ButtonPressesWhileADialogIsOpenAreIgnored)
{
    dialogs().willAnswer(DialogAnswer::action, [this] {
        panel().lanBox().BevelButtonConnectLanBox_Action();
        panel().artNet().BevelButtonConnectArtNet_Action();
    });

    panel().artNet().BevelButtonConnectArtNet_Action();

    EXPECT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::artNet);
    EXPECT_FALSE(rig().lanBox.isConnected());
    EXPECT_EQ(view().artNetButton, (ConnectButtonLook{"Disconnect", true, true}));
    EXPECT_EQ(view().lanBoxButton, (ConnectButtonLook{"connect", false, false}));
}

} // namespace
} // namespace quendal::output::panel
