/*
 * Derives an empty type from the base, including only downward.
 */
#pragma once
#include "base/Base.h"

struct Left : Base {};
