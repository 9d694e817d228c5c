#pragma once

#include <QLabel>

namespace quendal::ui {

// A web address written as an underlined label. It turns red with the pointing hand while
// the pointer is over it, and a click (press and release on it) opens "http://" followed by
// its text in the default web browser. The text is the host name, without a scheme.
class WebAddressLabel final : public QLabel {
    Q_OBJECT

public:
    static constexpr QRgb kRestingColour = 0x006BBF;
    static constexpr QRgb kHoverColour = 0xE63836;

    explicit WebAddressLabel(const QString& hostName, QWidget* parent = nullptr);

    // What a click opens.
    QUrl address() const;
    QColor textColour() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setTextColour(QRgb colour);

    bool pressed_ = false;
};

} // namespace quendal::ui
