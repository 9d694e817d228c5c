#pragma once

#include <string_view>

namespace quendal::output::panel {

// The Connect tab's controls that take keys before the desk does.
enum class KeyReceiver {
    destinationsList,
    lanBoxPortField,
    lanBoxAddressField,
    sacnNumberField, // the sACN universe and priority
    sacnAddressField,
};

// Whether the control keeps the key for itself, so the desk never sees it: the list its up
// and down arrows, the port field its digits, the address field the characters of an
// address. key is the typed character, as the desk's keyboard handler takes it.
bool receiverKeepsKey(KeyReceiver receiver, std::string_view key);

// For a key passed on that the desk did not use: whether the control must still not take
// it. The fields take no characters but their own; editing keys (control codes such as
// Backspace, and Delete) still reach them. The list refuses nothing.
bool receiverRefusesKey(KeyReceiver receiver, std::string_view key);

} // namespace quendal::output::panel
