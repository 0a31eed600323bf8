#include "directory_walk.h"

namespace tagskop {

// The tag catalogue is not filled yet: no tag gets a labelled row.
void DirectoryWalk::AddTagRow(std::size_t /*entryIndex*/)
{
}

} // namespace tagskop
