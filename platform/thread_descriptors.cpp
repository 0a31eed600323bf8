#include "platform/thread_descriptors.h"

#include <sched.h>

namespace tagskop {

void UseOwnDescriptorTable()
{
    // Refused only under a policy that forbids it; the shared table serves then.
    static_cast<void>(::unshare(CLONE_FILES));
}

} // namespace tagskop
