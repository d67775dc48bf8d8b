#pragma once
// The memory the allocator keeps for the process.

namespace pel::sys {

// Gives the free room that the allocator keeps back to the system: glibc's heap holds on to what a
// large piece of work freed (many small pieces) for the next one. Elsewhere it does nothing.
void releaseFreeMemory();

} // namespace pel::sys
