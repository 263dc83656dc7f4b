/*
 * Sets two glibc malloc thresholds through mallopt and remembers for the process whether both were
 * accepted.
 */
#include "basicframework/QVSDBFramework/QVSAllocatorTuning.h"

#include <malloc.h>

bool QVSAllocatorTuning::keepFreedMemoryForReuse()
{
    // The static's initialiser runs once, even with several threads calling; a refused first
    // setting skips the second.
    static const bool applied = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptBytes)) == 1 &&
                                mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesFrom)) == 1;
    return applied;
}
