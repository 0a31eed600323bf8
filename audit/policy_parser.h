#pragma once

#include "audit/policy_rules.h"

#include <optional>
#include <string>
#include <string_view>

namespace tagskop::audit {

// Reads a policy: one rule a line, "[first] TAG TEST", where TAG is a tag's
// name (in any case) or number (decimal, or hexadecimal after "0x") and TEST
// is "present", "absent", "in A, B, …", "between LOW and HIGH" or
// "matches PATTERN"; "#" begins a comment to the end of its line. nullopt
// where a line is not a rule, and problem then says which and why:
// "3: unknown tag 'Compresion'".
std::optional<Policy> ParsePolicy(std::string_view text, std::string& problem);

// The bytes of a policy file read at most: no policy comes near.
inline constexpr std::size_t kMaxPolicyBytes = std::size_t{1} << 20;

// Reads and parses the policy file at path; nullopt where it cannot be read
// or parsed, and problem then says why, naming the file (and the line).
std::optional<Policy> ReadPolicyFile(const std::string& path, std::string& problem);

} // namespace tagskop::audit
