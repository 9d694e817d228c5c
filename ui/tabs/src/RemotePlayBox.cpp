#include "quendal/ui/tabs/RemotePlayBox.h"

#include "quendal/app/remote/QrCode.h"
#include "quendal/app/remote/RemotePlayPanel.h"
#include "quendal/ui/tabs/TabPanelLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace quendal::ui {

namespace {

// A camera needs four light modules around the code.
constexpr int kQuietModules = 4;

// A combo box that reads the interfaces again each time it opens, as the Art-Net one does.
class RefreshingNetworks final : public QComboBox {
public:
    explicit RefreshingNetworks(app::remote::RemotePlayPanel& panel) : panel_(panel) {}

protected:
    void showPopup() override
    {
        panel_.refreshNetworks();
        QComboBox::showPopup();
    }

private:
    app::remote::RemotePlayPanel& panel_;
};

} // namespace

QrCodeView::QrCodeView(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("QR code of the remote page's address"));
}

void QrCodeView::showText(const QString& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    modules_ = 0;
    dark_.clear();
    if (!text.isEmpty()) {
        if (const std::optional<app::remote::QrCode> code = app::remote::QrCode::encode(text.toStdString())) {
            modules_ = code->size();
            for (int y = 0; y < modules_; ++y) {
                for (int x = 0; x < modules_; ++x) {
                    dark_.push_back(code->dark(x, y));
                }
            }
        }
    }
    setAccessibleDescription(text);
    update();
}

void QrCodeView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    if (modules_ == 0) {
        p.fillRect(rect(), palette().color(backgroundRole()));
        return;
    }
    p.fillRect(rect(), Qt::white);
    // Whole pixels per module, so every module is as sharp and as large as the next.
    const int total = modules_ + 2 * kQuietModules;
    const int pitch = std::max(1, std::min(width(), height()) / total);
    const int origin = (std::min(width(), height()) - pitch * modules_) / 2;
    for (int y = 0; y < modules_; ++y) {
        for (int x = 0; x < modules_; ++x) {
            if (dark_[static_cast<std::size_t>(y * modules_ + x)]) {
                p.fillRect(origin + x * pitch, origin + y * pitch, pitch, pitch, Qt::black);
            }
        }
    }
}

RemotePlayBox::RemotePlayBox(QGroupBox& box, app::remote::RemotePlayPanel& panel) : QObject(&box), panel_(panel)
{
    auto* columns = new QHBoxLayout(&box);
    columns->setContentsMargins(12, 6, 12, 8);
    rows_ = new QFormLayout;
    rows_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows_->setVerticalSpacing(5);
    columns->addLayout(rows_, 1);
    qr_ = new QrCodeView(tabs::preferencesTab::kRemoteQrSide);
    columns->addWidget(qr_, 0, Qt::AlignTop | Qt::AlignRight);

    allow_ = new QCheckBox(QStringLiteral("Allow remote play"));
    rows_->addRow(allow_);

    network_ = new RefreshingNetworks(panel);
    network_->setAccessibleName(QStringLiteral("Network for remote play"));
    rows_->addRow(QStringLiteral("Network"), network_);

    port_ = new QLineEdit;
    port_->setAccessibleName(QStringLiteral("Port for remote play"));
    port_->setMaxLength(5);
    port_->setValidator(new QIntValidator(0, 65535, port_));
    port_->setFixedWidth(64);
    rows_->addRow(QStringLiteral("Port"), port_);

    auto* codeRow = new QHBoxLayout;
    code_ = new QLabel;
    QFont codeFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    codeFont.setPointSizeF(codeFont.pointSizeF() * 1.3);
    codeFont.setBold(true);
    code_->setFont(codeFont);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code_->setAccessibleName(QStringLiteral("Access code"));
    newCode_ = new QPushButton(QStringLiteral("New Code"));
    newCode_->setAutoDefault(false);
    codeRow->addWidget(code_);
    codeRow->addWidget(newCode_);
    codeRow->addStretch(1);
    rows_->addRow(QStringLiteral("Access code"), codeRow);

    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setAccessibleName(QStringLiteral("Remote play status"));
    QFont small = status_->font();
    small.setPixelSize(11);
    status_->setFont(small);
    rows_->addRow(status_);

    follow();
    connect(allow_, &QCheckBox::toggled, this, [this](bool on) {
        if (!following_) {
            panel_.setEnabled(on);
        }
    });
    connect(network_, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!following_ && row >= 0) {
            panel_.chooseNetwork(static_cast<std::size_t>(row));
        }
    });
    connect(port_, &QLineEdit::editingFinished, this, [this] {
        if (!following_ && !panel_.setPort(port_->text().toStdString())) {
            port_->setText(QString::number(panel_.port()));
        }
    });
    connect(newCode_, &QPushButton::clicked, this, [this] { panel_.makeNewCode(); });
    panel_.changed = [this] { follow(); };
}

RemotePlayBox::~RemotePlayBox()
{
    panel_.changed = nullptr;
}

void RemotePlayBox::follow()
{
    following_ = true;
    allow_->setChecked(panel_.enabled());
    QStringList captions;
    for (const app::remote::RemoteNetworkRow& row : panel_.networkRows()) {
        captions << QString::fromStdString(row.caption);
    }
    QStringList shown;
    for (int i = 0; i < network_->count(); ++i) {
        shown << network_->itemText(i);
    }
    if (shown != captions) {
        network_->clear();
        network_->addItems(captions);
    }
    network_->setCurrentIndex(static_cast<int>(panel_.networkRow()));
    if (!port_->hasFocus()) {
        port_->setText(QString::number(panel_.port()));
    }
    code_->setText(QString::fromStdString(panel_.code()));
    status_->setText(QString::fromStdString(panel_.status()));
    qr_->showText(QString::fromStdString(panel_.pageAddress()));
    following_ = false;
}

} // namespace quendal::ui
