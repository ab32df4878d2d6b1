// The cell list lives with the configuration library, which the Monte Carlo
// energy store shares it with.
#pragma once

#include "config/cell_list.h"
