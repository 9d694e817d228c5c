// Built exactly like the Qt probe, with the standard library only: must compile.
#include "quendal/desk/Desk.h"

#include <vector>

int deskLayeringStdProbe()
{
    return static_cast<int>(std::vector<int>(3).size()) + quendal::desk::kDimmerCount;
}
