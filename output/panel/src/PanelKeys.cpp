#include "quendal/output/panel/PanelKeys.h"

namespace quendal::output::panel {
namespace {

constexpr int kUpArrow = 30;
constexpr int kDownArrow = 31;
constexpr int kFirstPrintable = 32;
constexpr int kDelete = 127;

// The code the desk's handler looks at: that of the first byte, 0 for no text at all.
int keyCode(std::string_view key)
{
    return key.empty() ? 0 : static_cast<unsigned char>(key.front());
}

} // namespace

bool receiverKeepsKey(KeyReceiver receiver, std::string_view key)
{
    const int code = keyCode(key);
    switch (receiver) {
    case KeyReceiver::destinationsList:
        return code == kUpArrow || code == kDownArrow;
    case KeyReceiver::lanBoxPortField:
    case KeyReceiver::sacnNumberField:
        return code >= '0' && code <= '9';
    case KeyReceiver::lanBoxAddressField:
    case KeyReceiver::sacnAddressField:
        return code >= '.' && code <= ':'; // point, slash, the digits, colon
    }
    return false;
}

bool receiverRefusesKey(KeyReceiver receiver, std::string_view key)
{
    if (receiver == KeyReceiver::destinationsList) {
        return false;
    }
    const int code = keyCode(key);
    const bool editingKey = code < kFirstPrintable || code == kDelete;
    return !editingKey && !receiverKeepsKey(receiver, key);
}

} // namespace quendal::output::panel
