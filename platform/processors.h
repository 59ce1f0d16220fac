#pragma once
// The processors the process may run on.

namespace platform {

// How many processors the process's affinity mask lets it run on (as taskset or a cpuset
// sets it); 1 when the system does not say.
unsigned usable_processors();

}  // namespace platform
