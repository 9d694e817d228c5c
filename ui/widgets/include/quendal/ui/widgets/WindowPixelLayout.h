#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QRect>

namespace quendal::ui {

// Places children at rectangles given in window pixels, whatever their parent is and
// wherever it sits: a tab page, a group box or a tab under a lever all hand over the
// layout's window coordinates unchanged. "Window pixels" count from the nearest ancestor
// marked with markWindowOrigin() (the main window's content area, under the menu bar),
// or from the top-level window when none is marked.
//
// The children keep their exact sizes: nothing is stretched to a size hint. They follow
// when the parent or one of its ancestors moves.
class WindowPixelLayout final : public QLayout {
    Q_OBJECT

public:
    explicit WindowPixelLayout(QWidget* parent);
    ~WindowPixelLayout() override;

    // Makes widget the origin of window pixels for everything laid out inside it.
    static void markWindowOrigin(QWidget* widget);
    // The top-left of widget in window pixels.
    static QPoint windowPixelOffset(const QWidget* widget);

    // Adds widget as a child of this layout's parent, at windowRect.
    void place(QWidget* widget, const QRect& windowRect);
    QRect windowRectOf(const QWidget* widget) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QLayoutItem* item;
        QRect windowRect;
    };

    void reposition();
    void watchAncestors();

    QList<Placed> placed_;
    QList<QPointer<QWidget>> watched_;
};

} // namespace quendal::ui
