// boxshuffle: randomises a configuration in place.  Every molecule gets a new
// random centre (when translations are enabled) and is turned by an angle
// drawn between -pi and pi about the x, y or z axis, and every rotation group
// is turned by a random angle about its axis.  No energy is computed.  The
// random sequence continues from the state stored in the file and the new
// state is stored back.
//
//   boxshuffle <input folder> boxshuffle [configuration]
#pragma once

#include "framework/context.h"

namespace suite {

void run_boxshuffle(run_context& ctx);

}  // namespace suite
