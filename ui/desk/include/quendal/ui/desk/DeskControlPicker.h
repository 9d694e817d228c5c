#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <string_view>

class QWidget;

namespace quendal::ui {

class DeskView;

// Lets the user point at a desk control instead of working it: while picking, a press on a
// dimmer's lever or lock or on a wheel, Return or Space on the focused lock, or a desk key
// that turns a wheel, says which control it was and does nothing to it; Escape on a lock says
// the user gave up. It only listens on the view's controls, beside whatever else listens;
// when not picking it lets everything by.
class DeskControlPicker final : public QObject {
public:
    enum class Kind { lever, lock, wheel };

    explicit DeskControlPicker(DeskView& view);

    void start() { picking_ = true; }
    void stop() { picking_ = false; }
    bool picking() const { return picking_; }
    // A key the desk plays (as the key router hands it over): while picking, the wheel it
    // would turn is picked instead, and true says the key was used.
    bool deskKey(std::string_view key);

    // The dimmer (lever, lock) or the wheel (0 the grand master, 1-6 the banks' shaft wheels).
    std::function<void(Kind kind, int number)> picked;
    std::function<void()> cancelled;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control {
        Kind kind;
        int number;
    };

    void watch(QWidget* widget, Kind kind, int number);

    QHash<const QObject*, Control> controls_;
    bool picking_ = false;
    // A press picked: its moves and release are the same hand and go nowhere, even once
    // picking is over.
    bool swallowing_ = false;
};

} // namespace quendal::ui
