#include "left/Left.h"
#include <gtest/gtest.h>
// Wrong on purpose: the left tests link only left and below.
#include "top/Top.h"
