#pragma once
#include "left/Left.h"
#include "right/Right.h"
#include "base/Base.h"
