#include "base/Base.h"
#include "Local.h"
// Wrong on purpose: siblings in one layer do not see each other.
#include "left/Left.h"
