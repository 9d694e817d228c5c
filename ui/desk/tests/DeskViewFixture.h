#pragma once

#include "quendal/desk/testing/DeskOnFakes.h"
#include "quendal/ui/desk/DeskView.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace quendal::ui {

inline QIcon solidPicture(QColor colour)
{
    QPixmap pixmap(21, 21);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The desk on recording ports, sending to a connected LanBox so every assertion is one
// channel write, and its view shown at the window's origin.
class DeskViewFixture : public ::testing::Test, protected desk::testing::DeskOnFakes {
protected:
    DeskViewFixture()
        : view(desk, ContactorPictures{solidPicture(Qt::yellow), solidPicture(Qt::cyan), solidPicture(Qt::darkGray)})
    {
        desk.setOutputStatus(desk::OutputStatusType::lanBox);
        view.move(0, 0);
        view.show();
    }

    void forgetRecords()
    {
        output.calls.clear();
        log.lines.clear();
        toolTips.shown.clear();
    }

    DeskView view;
};

} // namespace quendal::ui
