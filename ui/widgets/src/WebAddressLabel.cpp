#include "quendal/ui/widgets/WebAddressLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace quendal::ui {

WebAddressLabel::WebAddressLabel(const QString& hostName, QWidget* parent) : QLabel(hostName, parent)
{
    // Plain text, so a host name is never read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setTextColour(kRestingColour);
    setAccessibleDescription(QStringLiteral("Opens the web site in the browser"));
}

QUrl WebAddressLabel::address() const
{
    return QUrl(QStringLiteral("http://") + text());
}

QColor WebAddressLabel::textColour() const
{
    return palette().color(QPalette::WindowText);
}

void WebAddressLabel::setTextColour(QRgb colour)
{
    // The colour is kept in the palette's WindowText role, which textColour reads back.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    setPalette(pal);
}

void WebAddressLabel::enterEvent(QEnterEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    setTextColour(kHoverColour);
    QLabel::enterEvent(event);
}

void WebAddressLabel::leaveEvent(QEvent* event)
{
    unsetCursor();
    setTextColour(kRestingColour);
    QLabel::leaveEvent(event);
}

void WebAddressLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepted, so that the release comes here too.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void WebAddressLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, so a later release without a press opens nothing.
    pressed_ = false;
    // A press dragged off the label before release is a change of mind, as on any link.
    if (click) {
        QDesktopServices::openUrl(address());
    }
}

} // namespace quendal::ui
