#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QEvent>
#include <QWidget>

namespace quendal::ui {

namespace {

constexpr const char* kOriginProperty = "quendalWindowPixelOrigin";

bool isOrigin(const QWidget* w)
{
    return w->isWindow() || w->property(kOriginProperty).toBool();
}

} // namespace

WindowPixelLayout::WindowPixelLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The parent's size is the owner's business, never derived from the children.
    setSizeConstraint(QLayout::SetNoConstraint);
}

WindowPixelLayout::~WindowPixelLayout()
{
    for (const Placed& p : placed_) {
        delete p.item;
    }
}

void WindowPixelLayout::markWindowOrigin(QWidget* widget)
{
    widget->setProperty(kOriginProperty, true);
}

QPoint WindowPixelLayout::windowPixelOffset(const QWidget* widget)
{
    QPoint offset(0, 0);
    for (const QWidget* w = widget; w != nullptr && !isOrigin(w); w = w->parentWidget()) {
        offset += w->pos();
    }
    return offset;
}

void WindowPixelLayout::place(QWidget* widget, const QRect& windowRect)
{
    addChildWidget(widget);
    placed_.append({new QWidgetItem(widget), windowRect});
    // Placed at once too, so a parent that is already laid out need not wait for the next pass.
    widget->setGeometry(windowRect.translated(-windowPixelOffset(parentWidget())));
    invalidate();
}

QRect WindowPixelLayout::windowRectOf(const QWidget* widget) const
{
    for (const Placed& p : placed_) {
        if (p.item->widget() == widget) {
            return p.windowRect;
        }
    }
    return {};
}

void WindowPixelLayout::addItem(QLayoutItem* item)
{
    // An item added the ordinary way stays where it is in its parent.
    const QRect current = item->widget() != nullptr ? item->widget()->geometry() : item->geometry();
    placed_.append({item, current.translated(windowPixelOffset(parentWidget()))});
    invalidate();
}

QLayoutItem* WindowPixelLayout::itemAt(int index) const
{
    return index >= 0 && index < placed_.size() ? placed_.at(index).item : nullptr;
}

QLayoutItem* WindowPixelLayout::takeAt(int index)
{
    if (index < 0 || index >= placed_.size()) {
        return nullptr;
    }
    return placed_.takeAt(index).item;
}

int WindowPixelLayout::count() const
{
    return static_cast<int>(placed_.size());
}

QSize WindowPixelLayout::sizeHint() const
{
    const QPoint offset = windowPixelOffset(parentWidget());
    QRect bounds;
    for (const Placed& p : placed_) {
        bounds |= p.windowRect.translated(-offset);
    }
    return QSize(qMax(0, bounds.right() + 1), qMax(0, bounds.bottom() + 1));
}

QSize WindowPixelLayout::minimumSize() const
{
    return QSize(0, 0);
}

Qt::Orientations WindowPixelLayout::expandingDirections() const
{
    return {};
}

void WindowPixelLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    watchAncestors();
    reposition();
}

void WindowPixelLayout::reposition()
{
    const QPoint offset = windowPixelOffset(parentWidget());
    for (const Placed& p : placed_) {
        const QRect target = p.windowRect.translated(-offset);
        if (QWidget* w = p.item->widget()) {
            // Exact sizes: a QWidgetItem would grow a label to its minimum size hint.
            if (w->geometry() != target) {
                w->setGeometry(target);
            }
        } else {
            p.item->setGeometry(target);
        }
    }
}

void WindowPixelLayout::watchAncestors()
{
    // Up to and including the origin: a top-level parent that is later put into a window
    // tells of it by its ParentChange.
    QList<QPointer<QWidget>> chain;
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        chain.append(w);
        if (isOrigin(w)) {
            break;
        }
    }
    if (chain == watched_) {
        return;
    }
    for (const QPointer<QWidget>& w : watched_) {
        if (w) {
            w->removeEventFilter(this);
        }
    }
    watched_ = chain;
    for (const QPointer<QWidget>& w : watched_) {
        w->installEventFilter(this);
    }
}

bool WindowPixelLayout::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (event->type() == QEvent::Move) {
        reposition();
    } else if (event->type() == QEvent::ParentChange) {
        watchAncestors();
        reposition();
    }
    return false;
}

} // namespace quendal::ui
