#pragma once

namespace quendal::ui {

// What the DMX outputs need from the main window's opening and closing. The connection
// panel does both; until it is wired, an implementation that does nothing stands in.
class MainWindowOutputs {
public:
    virtual ~MainWindowOutputs() = default;
    // Last step of the opening, after the desk is built and before the window is first
    // shown: load the wanted Art-Net port address and, when configured, bind the LanBox.
    virtual void windowOpening() = 0;
    // First of the close steps, once the close is certain: send level 0 on every channel of
    // the live output, then store the Art-Net destination and start address.
    virtual void windowClosing() = 0;
};

} // namespace quendal::ui
