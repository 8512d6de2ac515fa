/*
 * Declares the empty type on which the left unit builds.
 */
#pragma once
#include <vector>

struct Base {};
