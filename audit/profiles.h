#pragma once

#include "audit/profile.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::audit {

// A profile that --profile can name, and how to make one for a file.
struct ProfileKind {
    std::string_view name;
    std::unique_ptr<Profile> (*make)();
};

// Every profile, in the order in which a file's "profiles" list names them.
std::span<const ProfileKind> ProfileKinds();

// The profiles that a list "cog,baseline" names, each once, in the list's
// order; nullopt and why where a name is empty or no profile's.
std::optional<std::vector<const ProfileKind*>> ProfilesNamed(std::string_view list, std::string& problem);

// Which profiles an audit runs. Without any asked for, every profile runs
// and only the names of those the file meets are kept; their findings are
// not reported. The maker of one more profile whose findings are always
// reported (an archive's policy) may be given besides.
struct ProfileChoice {
    std::vector<const ProfileKind*> asked;
    std::function<std::unique_ptr<Profile>()> extra;
};

// The profiles of one file's audit, beside the Auditor: each with a context
// of its own, whose sink is the audit's where its findings are reported.
class ProfileRun {
public:
    ProfileRun(const ProfileChoice& choice, ByteSource& file, std::uint64_t fileSize, FindingSink* sink);

    void OnHeader(const anatomy::StructureHeader& header);
    void OnIfd(const anatomy::Ifd& ifd);
    // The names of what the file meets, in the order of the profiles run.
    std::vector<std::string> Finish(const ByteMap& map);

private:
    struct Running {
        std::unique_ptr<Profile> profile;
        AuditContext context;
    };
    std::vector<Running> running_;
};

} // namespace tagskop::audit
