#pragma once

#include <QString>

namespace quendal::app {

// Where the application shows a plain message with a single button. Tests answer it
// without a screen; the application shows a message box.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual void showMessage(const QString& message) = 0;
};

} // namespace quendal::app
