#pragma once

#include <QObject>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quendal::app::remote {
class RemotePlayPanel;
}

namespace quendal::ui {

// A QR code of the page's address, painted module by module on white with the quiet zone
// a camera needs; blank when there is no address.
class QrCodeView final : public QWidget {
public:
    explicit QrCodeView(int side, QWidget* parent = nullptr);
    void showText(const QString& text);
    // Modules per side of the code shown; 0 when blank.
    int modules() const { return modules_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int modules_ = 0;
    std::vector<bool> dark_;
};

// The Preferences tab's Remote box, a view of the remote play panel: "Allow remote play",
// the network and port, the access code with a button for a new one, the page's address as
// text and as a QR code. Rows go in a form layout that the application may add to.
class RemotePlayBox final : public QObject {
    Q_OBJECT

public:
    RemotePlayBox(QGroupBox& box, app::remote::RemotePlayPanel& panel);
    ~RemotePlayBox() override;

    QFormLayout& rows() const { return *rows_; }
    QCheckBox& allow() const { return *allow_; }
    QComboBox& network() const { return *network_; }
    QLineEdit& port() const { return *port_; }
    QLabel& code() const { return *code_; }
    QPushButton& newCode() const { return *newCode_; }
    QLabel& status() const { return *status_; }
    QrCodeView& qrCode() const { return *qr_; }

private:
    void follow();

    app::remote::RemotePlayPanel& panel_;
    QFormLayout* rows_;
    QCheckBox* allow_;
    QComboBox* network_;
    QLineEdit* port_;
    QLabel* code_;
    QPushButton* newCode_;
    QLabel* status_;
    QrCodeView* qr_;
    bool following_ = false;
};

} // namespace quendal::ui
