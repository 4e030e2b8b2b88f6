// Watching a save of the own list that another process runs, to kill it at a chosen moment.
#pragma once

#include <cstddef>

class WaitingProcess;

enum class Temporary
{
    Any,      // whatever state the next save is in
    Growing,  // the temporary file holds part of a list
    Complete, // the temporary file holds a whole list, not yet in place
};

// Waits until a temporary file of the given process is in the wanted state, or until the
// process has saved many more times without it being seen; tells whether it was seen. The
// process reports a byte after each save; a complete temporary file holds size1 or size2 bytes.
bool WaitForTemporary(WaitingProcess& writer, Temporary wanted, std::size_t size1,
                      std::size_t size2);
