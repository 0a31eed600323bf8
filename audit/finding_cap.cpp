#include "audit/finding_cap.h"

#include <algorithm>

namespace tagskop::audit {
namespace {

// Whether the IFD at path lies below, or is, the IFD at above.
bool Within(const std::string& path, const std::string& above)
{
    return path.size() >= above.size() && path.compare(0, above.size(), above) == 0
        && (path.size() == above.size() || path[above.size()] == '/');
}

} // namespace

FindingCap::Scope& FindingCap::ScopeOf(const std::string& path)
{
    if (path.empty())
        return file_;
    if (layout_) {
        const auto [at, added] = layoutScopes_.try_emplace(path, open_.size());
        if (added)
            open_.push_back({path, {}});
        return open_[at->second];
    }
    // Depth first, an IFD that is neither this one nor above it is done.
    while (!open_.empty() && !Within(path, open_.back().path)) {
        Close(open_.back());
        open_.pop_back();
    }
    if (open_.empty() || open_.back().path != path)
        open_.push_back({path, {}});
    return open_.back();
}

void FindingCap::Report(Finding finding)
{
    Scope& scope = ScopeOf(finding.path);
    auto tally =
        std::find_if(scope.tallies.begin(), scope.tallies.end(), [&](const Tally& t) { return t.id == finding.id; });
    if (tally == scope.tallies.end()) {
        scope.tallies.push_back({finding.id});
        tally = scope.tallies.end() - 1;
    }
    if (tally->count++ < kMaxPerId) {
        sink_.Report(std::move(finding));
        return;
    }
    if (tally->count == kMaxPerId + 1)
        tally->firstLeftOut = finding.offset;
}

void FindingCap::Close(Scope& scope)
{
    for (const Tally& tally : scope.tallies) {
        if (tally.count <= kMaxPerId)
            continue;
        const std::uint64_t more = tally.count - kMaxPerId;
        Finding finding;
        finding.offset = tally.firstLeftOut;
        finding.id = tally.id;
        finding.path = scope.path;
        finding.text = (scope.path.empty() ? std::string("The file") : scope.path) + " has " + std::to_string(more)
            + " more " + std::string(KindOf(tally.id).name) + (more == 1 ? " finding" : " findings") + " than the "
            + std::to_string(kMaxPerId) + " listed of one id per " + (scope.path.empty() ? "file" : "IFD")
            + ", the first at " + std::to_string(tally.firstLeftOut) + ".";
        sink_.Report(std::move(finding));
    }
    scope.tallies.clear();
}

void FindingCap::EndStructure()
{
    while (!open_.empty()) {
        Close(open_.back());
        open_.pop_back();
    }
    layout_ = true;
}

void FindingCap::EndFile()
{
    for (Scope& scope : open_)
        Close(scope);
    open_.clear();
    layoutScopes_.clear();
    Close(file_);
}

void FileFindingBound::Report(Finding finding)
{
    if (passed_ < limit_) {
        ++passed_;
        sink_.Report(std::move(finding));
        return;
    }
    if (leftOut_[0] + leftOut_[1] + leftOut_[2] == 0)
        firstLeftOut_ = finding.offset;
    ++leftOut_[static_cast<std::size_t>(SeverityOf(finding))];
}

void FileFindingBound::EndFile()
{
    const std::uint64_t more = leftOut_[0] + leftOut_[1] + leftOut_[2];
    if (more == 0)
        return;
    constexpr std::array kSeverities{Severity::Error, Severity::Warning, Severity::Note};
    std::string bySeverity;
    Severity mostSevere = Severity::Note;
    for (const Severity severity : kSeverities) {
        const std::uint64_t count = leftOut_[static_cast<std::size_t>(severity)];
        if (count == 0)
            continue;
        if (bySeverity.empty())
            mostSevere = severity;
        else
            bySeverity += ", ";
        bySeverity += std::to_string(count) + " " + std::string(SeverityName(severity)) + (count == 1 ? "" : "s");
    }
    Finding finding;
    finding.offset = firstLeftOut_;
    finding.id = FindingId::FindingLimit;
    finding.severity = mostSevere;
    finding.text = "The file has " + std::to_string(more) + (more == 1 ? " more finding" : " more findings")
        + " than the " + std::to_string(limit_) + " listed of one file (one per " + std::to_string(kBytesPerFinding)
        + " bytes of the file and " + std::to_string(kBesides) + " besides): " + bySeverity + ", the first at "
        + std::to_string(firstLeftOut_) + ".";
    sink_.Report(std::move(finding));
}

} // namespace tagskop::audit
