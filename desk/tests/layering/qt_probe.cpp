// Must not compile: the desk's include path has no Qt on it.
#include "quendal/desk/Desk.h"

#include <QtCore/QObject>

int deskLayeringQtProbe()
{
    return static_cast<int>(sizeof(QObject)) + quendal::desk::kDimmerCount;
}
