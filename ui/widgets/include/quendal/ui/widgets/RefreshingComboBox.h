#pragma once

#include <QComboBox>

namespace quendal::ui {

// A pop-up menu whose rows can go stale while it is closed (the machine's network
// interfaces, for one): it says so just before its list opens, so that its owner can fill
// it afresh, and the user never picks from an old list.
class RefreshingComboBox final : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    // Before the list opens; the rows may be replaced from here.
    void aboutToShowPopup();
};

} // namespace quendal::ui
