#include "base/Base.h"
// Wrong on purpose: the base reaches up to a unit built on it.
#include "top/Top.h"
