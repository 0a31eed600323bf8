#include "platform/thread_descriptors.h"

#include <sched.h>

namespace tagskop {

bool UseOwnDescriptorTable()
{
    return ::unshare(CLONE_FILES) == 0;
}

} // namespace tagskop
