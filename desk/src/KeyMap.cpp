#include "quendal/desk/KeyMap.h"

#include "quendal/desk/DeskTypes.h"

namespace quendal::desk {

std::optional<KeyBinding> keyBinding(int code)
{
    switch (code) {
    case 28: return KeyBinding{kGrandMasterWheel, +1}; // left arrow
    case 29: return KeyBinding{kGrandMasterWheel, -1}; // right arrow
    // Upper key of each bank's column turns its shaft clockwise (levers up), lower key back.
    case 'q': return KeyBinding{1, -1};
    case 'a': return KeyBinding{1, +1};
    case 'w': return KeyBinding{2, -1};
    case 's': return KeyBinding{2, +1};
    case 'e': return KeyBinding{3, -1};
    case 'd': return KeyBinding{3, +1};
    case 'r': return KeyBinding{4, -1};
    case 'f': return KeyBinding{4, +1};
    case 't': return KeyBinding{5, -1};
    case 'g': return KeyBinding{5, +1};
    case 'y': return KeyBinding{6, -1};
    case 'h': return KeyBinding{6, +1};
    default: return std::nullopt;
    }
}

} // namespace quendal::desk
