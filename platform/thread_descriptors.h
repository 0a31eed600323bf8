#pragma once

namespace tagskop {

// Gives the calling thread a table of file descriptors of its own, a copy
// of the process's: the files it opens and closes then take no lock that
// other threads take for theirs (each close took the one table's). A
// descriptor the thread opens afterwards is its own; those it had stay
// valid. Where the system refuses (a policy that forbids the call), the
// thread goes on with the shared table. Returns whether it has its own.
bool UseOwnDescriptorTable();

} // namespace tagskop
