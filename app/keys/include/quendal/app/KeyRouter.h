#pragma once

#include "quendal/app/KeyReceivers.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QKeyEvent;
class QWidget;

namespace quendal::app {

// Plays the desk from the keyboard wherever the user is in our windows. One application
// event filter sees every key press before the focused control does: in a registered
// window the key goes to the desk first, unless the focused control (or the registered
// control it lies in) keeps that key. A key the desk uses stops there; a key it declines
// reaches the control as usual. A control can also decide for itself: it is then handed
// every key typed there, and gives the desk what it wants to. Windows that are not
// registered (dialogs, menus, pop-ups) are left alone.
class KeyRouter final : public QObject {
    Q_OBJECT

public:
    // The desk's handler: the typed character, and whether Shift is held now. True when
    // the desk used the key.
    using DeskKeyHandler = std::function<bool(std::string_view key, bool shiftHeld)>;
    using ShiftQuery = std::function<bool()>;
    // A control's own rule: it gets the key as the desk would (the same character and Shift),
    // passes it to the desk itself if it wants to, and answers true when the key must not
    // reach the control.
    using ControlKeyHandler = std::function<bool(std::string_view key, bool shiftHeld)>;

    // Installs itself on the application until destroyed.
    explicit KeyRouter(DeskKeyHandler desk, QObject* parent = nullptr);
    ~KeyRouter() override;

    // A window whose keys all go to the desk first, or a control that keeps some. Holds
    // until the widget is destroyed.
    void registerReceiver(QWidget& widget, KeyReceiver receiver);
    void registerReceiver(QWidget& widget, KeptKeys kept);
    // A control whose keys its handler decides; replaces any rule it had. The handler must
    // outlive the widget's registration or be replaced first.
    void registerReceiver(QWidget& widget, ControlKeyHandler handler);

    // How Shift is read when a key is handled; the platform's keyboard state by default.
    void setShiftQuery(ShiftQuery query) { pShiftHeld = std::move(query); }

    // The desk's character for a key press: the arrows as codes 28 to 31, otherwise the
    // typed text. None for keys that type nothing and for presses with Ctrl, Alt or Meta,
    // which belong to shortcuts and menus.
    static std::optional<std::string> deskKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keys a control keeps, or its own handler when it has one.
    struct ReceiverRule {
        KeptKeys kept;
        ControlKeyHandler handler;
    };

    void addReceiver(QWidget& widget, ReceiverRule rule);
    std::optional<ReceiverRule> ruleFor(QWidget& focused) const;

    DeskKeyHandler pDesk;
    ShiftQuery pShiftHeld;
    QHash<const QObject*, ReceiverRule> pReceivers;
};

} // namespace quendal::app
