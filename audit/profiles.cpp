#include "audit/profiles.h"

#include "audit/baseline_profile.h"
#include "audit/cog_profile.h"

#include <algorithm>

namespace tagskop::audit {
namespace {

constexpr ProfileKind kProfiles[] = {
    {"baseline", [] { return std::unique_ptr<Profile>(std::make_unique<BaselineProfile>()); }},
    {"cog", [] { return std::unique_ptr<Profile>(std::make_unique<CogProfile>()); }},
};

} // namespace

std::span<const ProfileKind> ProfileKinds()
{
    return kProfiles;
}

std::optional<std::vector<const ProfileKind*>> ProfilesNamed(std::string_view list, std::string& problem)
{
    std::vector<const ProfileKind*> named;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name = list.substr(start, comma - start);
        const ProfileKind* kind = nullptr;
        for (const ProfileKind& candidate : kProfiles)
            if (candidate.name == name)
                kind = &candidate;
        if (!kind) {
            problem = name.empty() ? "an empty profile name" : "unknown profile '" + std::string(name) + "'";
            return std::nullopt;
        }
        if (std::find(named.begin(), named.end(), kind) == named.end())
            named.push_back(kind);
        start = comma + 1;
    }
    return named;
}

ProfileRun::ProfileRun(const ProfileChoice& choice, ByteSource& file, std::uint64_t fileSize, FindingSink* sink)
{
    const auto add = [&](std::unique_ptr<Profile> profile, FindingSink* to) {
        running_.push_back({std::move(profile), {file, fileSize, {}, ReadBudget::ForFile(fileSize), to}});
    };
    if (choice.asked.empty()) {
        for (const ProfileKind& kind : kProfiles)
            add(kind.make(), nullptr);
    } else {
        for (const ProfileKind* kind : choice.asked)
            add(kind->make(), sink);
    }
    if (choice.extra)
        add(choice.extra(), sink);
}

void ProfileRun::OnHeader(const anatomy::StructureHeader& header)
{
    for (Running& running : running_)
        running.context.header = header;
}

void ProfileRun::OnIfd(const anatomy::Ifd& ifd)
{
    for (Running& running : running_)
        running.profile->OnIfd(running.context, ifd);
}

std::vector<std::string> ProfileRun::Finish(const ByteMap& map)
{
    std::vector<std::string> met;
    for (Running& running : running_)
        for (std::string& name : running.profile->Finish(running.context, map))
            met.push_back(std::move(name));
    return met;
}

} // namespace tagskop::audit
