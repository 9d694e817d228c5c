#pragma once

#include <QIcon>

namespace quendal::ui {

// The three pictures of the contactor switches, as the application's resources give them.
struct ContactorPictures {
    QIcon on;
    QIcon dim;
    QIcon off;
};

} // namespace quendal::ui
