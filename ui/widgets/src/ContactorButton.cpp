#include "quendal/ui/widgets/ContactorButton.h"

#include "quendal/ui/widgets/ControlAccessibility.h"

#include <QPainter>

namespace quendal::ui {

namespace {

constexpr int kBevel = 2; // the picture sits inside a two-pixel bevel

} // namespace

ContactorButton::ContactorButton(controls::cClickableBevelButton& model, const QIcon& picture,
                                 QWidget* parent)
    : QAbstractButton(parent), model_(model)
{
    // Before anything tells assistive tools about the button: their toggle must be a click.
    routeAccessibleActionsThroughClick(*this);
    setCheckable(true);
    setChecked(model_.isDown());
    setIcon(picture);
    setIconSize(QSize(kSide - 2 * kBevel, kSide - 2 * kBevel));
    setFixedSize(kSide, kSide);
    // Switches never take the keyboard: keys play the desk.
    setFocusPolicy(Qt::NoFocus);
    model_.pressedChanged = [this] { followModel(); };
}

ContactorButton::~ContactorButton()
{
    model_.pressedChanged = nullptr;
}

QSize ContactorButton::sizeHint() const
{
    return QSize(kSide, kSide);
}

void ContactorButton::followModel()
{
    if (isChecked() != model_.isDown()) {
        setChecked(model_.isDown()); // repaints this button only
    }
}

void ContactorButton::nextCheckState()
{
    model_.userClick();
    followModel();
}

void ContactorButton::paintEvent(QPaintEvent* /*event*/)
{
    // Down while latched, and while the mouse holds it, as a bevel button shows it.
    const bool sunken = model_.isDown() || isDown();
    const QPalette& pal = palette();
    const QRect outer = rect().adjusted(0, 0, -1, -1);

    QPainter p(this);
    p.fillRect(rect(), sunken ? pal.color(QPalette::Mid) : pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Shadow));
    p.drawRect(outer);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const QColor topLeft = sunken ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    const QColor bottomRight = sunken ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    p.setPen(topLeft);
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());

    // A pressed picture sinks by a pixel, the way a latched bevel button reads as pushed in.
    QRect pictureRect = rect().adjusted(kBevel, kBevel, -kBevel, -kBevel);
    if (sunken) {
        pictureRect.translate(1, 1);
    }
    icon().paint(&p, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                 model_.isDown() ? QIcon::On : QIcon::Off);
}

} // namespace quendal::ui
