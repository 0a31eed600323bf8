#pragma once

#include "audit/profile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tagskop::audit {

// What one rule of an archive's policy asks of a tag.
enum class PolicyTest {
    Present, // the tag is there
    Absent,  // it is not
    OneOf,   // where it is there, each of its values is one of a list
    Between, // where it is there, each of its values lies in a range, both ends in it
    Matches, // where it is there, its text matches a pattern
};

// One item of a OneOf list: a text, and the number it spells where it spells one.
struct PolicyItem {
    std::string text;
    std::optional<double> number;
};

// One rule: a line of the policy file.
struct PolicyRule {
    std::size_t line = 0;
    std::string text; // as written, without a comment
    std::uint16_t tag = 0;
    bool firstOnly = false; // the first image IFD only, not every image IFD
    PolicyTest test = PolicyTest::Present;
    std::vector<PolicyItem> items; // OneOf
    double low = 0;                // Between
    double high = 0;
    std::string pattern; // Matches: "*" any run of characters, "?" any one
};

struct Policy {
    std::vector<PolicyRule> rules;
};

// Whether text matches a pattern of "*" and "?"; time at most the product of
// their lengths, whatever they hold.
bool MatchesPattern(std::string_view pattern, std::string_view text);

// An archive's policy run as a profile: each rule broken in an image IFD (of
// the main chain or a SubIFD) is one finding "policy" that names the rule's
// line and text. It names no profile met.
class PolicyProfile final : public Profile {
public:
    // Values of one entry judged at most, and bytes of one text.
    static constexpr std::uint64_t kMaxValues = std::uint64_t{1} << 16;

    explicit PolicyProfile(const Policy& policy) : policy_(policy) {}

    void OnIfd(AuditContext& context, const anatomy::Ifd& ifd) override;
    std::vector<std::string> Finish(AuditContext&, const ByteMap&) override { return {}; }

private:
    const Policy& policy_;
    bool firstSeen_ = false;
};

} // namespace tagskop::audit
