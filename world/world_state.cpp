// Storage of the world record.
#include "world/world_state.h"

// Static storage: zeroed before the camera's start position is set.
WorldState world_state;
