#include "quendal/app/remote/RemotePlayPanel.h"
#include "quendal/output/panel/testing/InMemoryPanelSettings.h"
#include "quendal/testing/FakeNetworkInterfaceSource.h"
#include "quendal/ui/tabs/RemotePlayBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

using app::remote::kRemoteCodeKey;
using app::remote::kRemoteEnabledKey;
using app::remote::kRemoteNetworkKey;
using app::remote::kRemotePortKey;
using quendal::testing::FakeNetworkInterfaceSource;

struct ListeningService final : app::remote::RemotePlayService {
    bool listening = false;
    std::string startListening(const std::string&, std::uint16_t) override
    {
        listening = true;
        return {};
    }
    void stopListening(const std::string&) override { listening = false; }
    void useAccessCode(const std::string&) override {}
    void watchGuessing(std::function<void()> seen) override { guessing = std::move(seen); }
    std::function<void()> guessing;
};

class RemoteBox : public ::testing::Test {
protected:
    RemoteBox()
    {
        interfaces.list = {FakeNetworkInterfaceSource::ethernet("eth0", "192.168.1.20", "255.255.255.0"),
                           FakeNetworkInterfaceSource::ethernet("wlan0", "10.0.0.7", "255.0.0.0")};
        panel.open();
        group.resize(408, 222);
        group.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&group));
    }

    output::panel::testing::InMemoryPanelSettings settings;
    FakeNetworkInterfaceSource interfaces;
    ListeningService service;
    app::remote::RemotePlayPanel panel{settings, interfaces, service};
    QGroupBox group{QStringLiteral("Remote")};
    RemotePlayBox box{group, panel};
};

TEST_F(RemoteBox, TickingAllowShowsTheAddressAsTextAndAsACode)
{
    EXPECT_FALSE(box.allow().isChecked());
    EXPECT_EQ(box.status().text(), "Remote play is off.");
    EXPECT_EQ(box.qrCode().modules(), 0);
    EXPECT_EQ(box.code().text().toStdString(), settings.values.at(kRemoteCodeKey));
    EXPECT_EQ(box.network().count(), 3);
    EXPECT_EQ(box.network().currentText(), "All networks");

    QTest::mouseClick(&box.allow(), Qt::LeftButton, {}, QPoint(8, box.allow().height() / 2));

    EXPECT_TRUE(service.listening);
    EXPECT_EQ(settings.values.at(kRemoteEnabledKey), "1");
    EXPECT_EQ(box.status().text(), "On a phone on the same network, open\nhttp://192.168.1.20:9380/");
    EXPECT_GE(box.qrCode().modules(), 21);

    // The painted code is black modules on white, with a light quiet zone at its edge.
    const QImage picture = box.qrCode().grab().toImage();
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
    const int pitch = box.qrCode().width() / (box.qrCode().modules() + 8);
    const int origin = (box.qrCode().width() - pitch * box.qrCode().modules()) / 2;
    EXPECT_EQ(picture.pixelColor(origin + pitch / 2, origin + pitch / 2), QColor(Qt::black)) << "finder corner";

    box.network().setCurrentIndex(2);
    EXPECT_EQ(settings.values.at(kRemoteNetworkKey), "wlan0");
    EXPECT_EQ(box.status().text(), "On a phone on the same network, open\nhttp://10.0.0.7:9380/");

    QTest::mouseClick(&box.allow(), Qt::LeftButton, {}, QPoint(8, box.allow().height() / 2));
    EXPECT_FALSE(service.listening);
    EXPECT_EQ(box.qrCode().modules(), 0);
}

TEST_F(RemoteBox, APortIsTakenOnEnterAndANonsensePortIsPutBack)
{
    box.port().setFocus();
    box.port().selectAll();
    QTest::keyClicks(&box.port(), "9400");
    QTest::keyClick(&box.port(), Qt::Key_Return);
    EXPECT_EQ(settings.values.at(kRemotePortKey), "9400");

    box.port().selectAll();
    QTest::keyClicks(&box.port(), "80");
    QTest::keyClick(&box.port(), Qt::Key_Return);
    EXPECT_EQ(box.port().text(), "9400");
    EXPECT_EQ(box.status().text(), "The port is a number from 1024 to 65535.");
}

TEST_F(RemoteBox, NewCodeShowsAndStoresAFreshCode)
{
    const QString before = box.code().text();
    QTest::mouseClick(&box.newCode(), Qt::LeftButton);
    EXPECT_NE(box.code().text(), before);
    EXPECT_EQ(box.code().text().toStdString(), settings.values.at(kRemoteCodeKey));
    EXPECT_EQ(box.code().text().size(), 6);
}

TEST_F(RemoteBox, GuessingIsSaidInTheStatusAndNothingInTheBoxMoves)
{
    // The program adds its OSC row under the status, as here.
    auto* below = new QLineEdit;
    box.rows().addRow(QStringLiteral("OSC"), below);
    QCoreApplication::processEvents();
    panel.setEnabled(true);
    group.layout()->activate();
    const auto places = [this] {
        std::vector<std::string> rects;
        for (const QWidget* w : group.findChildren<QWidget*>()) {
            const QRect r = w->geometry();
            rects.push_back(QStringLiteral("%1 %2,%3 %4x%5")
                                .arg(QString::fromLatin1(w->metaObject()->className()))
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .toStdString());
        }
        return rects;
    };
    const std::vector<std::string> before = places();

    service.guessing();
    group.layout()->activate();

    EXPECT_EQ(box.status().text(), "Many wrong codes: sign-in was paused.\nhttp://192.168.1.20:9380/");
    EXPECT_EQ(places(), before);
    EXPECT_LE(below->geometry().bottom(), group.contentsRect().bottom());
}

} // namespace
} // namespace quendal::ui
