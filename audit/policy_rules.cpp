#include "audit/policy_rules.h"

#include "anatomy/entry_values.h"

#include <charconv>
#include <optional>
#include <type_traits>
#include <variant>

namespace tagskop::audit {
namespace {

// A value as a rule sees it: a number, or the reason it is none.
struct Judged {
    std::optional<double> number;
    std::string shown; // as the finding names it
};

std::string Shown(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

// The values read of an entry, each as a rule sees it; nullopt for a text.
std::optional<std::vector<Judged>> Numbers(const anatomy::ValueList& values)
{
    std::vector<Judged> judged;
    bool text = false;
    std::visit(
        [&](const auto& list) {
            using List = std::decay_t<decltype(list)>;
            if constexpr (std::is_same_v<List, std::string>) {
                text = true;
            } else if constexpr (!std::is_same_v<List, std::monostate>) {
                for (const auto& value : list) {
                    using Value = std::decay_t<decltype(value)>;
                    if constexpr (std::is_arithmetic_v<Value>) {
                        judged.push_back({static_cast<double>(value), Shown(static_cast<double>(value))});
                    } else {
                        const std::string ratio =
                            std::to_string(value.numerator) + "/" + std::to_string(value.denominator);
                        if (value.denominator == 0)
                            judged.push_back({std::nullopt, ratio});
                        else
                            judged.push_back({static_cast<double>(value.numerator) / value.denominator, ratio});
                    }
                }
            }
        },
        values);
    if (text)
        return std::nullopt;
    return judged;
}

// A text value up to its first NUL.
std::string_view TextOf(const std::string& value)
{
    return std::string_view(value).substr(0, value.find('\0'));
}

// What breaks the rule in the entry's values, in words; nullopt where nothing does.
std::optional<std::string> Fault(const PolicyRule& rule, const anatomy::ValueList& values)
{
    const std::optional<std::vector<Judged>> numbers = Numbers(values);
    if (!numbers) {
        const std::string_view text = TextOf(std::get<std::string>(values));
        const std::string quoted = "\"" + std::string(text) + "\"";
        if (rule.test == PolicyTest::Matches)
            return MatchesPattern(rule.pattern, text) ? std::nullopt : std::optional(quoted);
        if (rule.test == PolicyTest::OneOf) {
            for (const PolicyItem& item : rule.items)
                if (item.text == text)
                    return std::nullopt;
            return quoted;
        }
        return quoted + ", a text, not a number";
    }
    if (rule.test == PolicyTest::Matches)
        return std::string("not a text");
    for (const Judged& value : *numbers) {
        bool holds = false;
        if (value.number && rule.test == PolicyTest::Between)
            holds = *value.number >= rule.low && *value.number <= rule.high;
        if (value.number && rule.test == PolicyTest::OneOf)
            for (const PolicyItem& item : rule.items)
                holds = holds || (item.number && *item.number == *value.number);
        if (!holds)
            return value.shown;
    }
    return std::nullopt;
}

// The IFD's first entry of that tag; nullptr where it has none.
const anatomy::Entry* FindEntry(const anatomy::Ifd& ifd, std::uint16_t tag)
{
    for (const anatomy::Entry& entry : ifd.entries)
        if (entry.tag == tag)
            return &entry;
    return nullptr;
}

} // namespace

bool MatchesPattern(std::string_view pattern, std::string_view text)
{
    // Greedy with one point to return to: the last "*" and where in the
    // text it began, so that each mismatch moves that point on by one.
    std::size_t p = 0, t = 0;
    std::optional<std::size_t> star;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starText = t;
        } else if (star) {
            p = *star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void PolicyProfile::OnIfd(AuditContext& context, const anatomy::Ifd& ifd)
{
    if (ifd.kind != anatomy::IfdKind::Image)
        return;
    const bool first = !firstSeen_ && ifd.depth == 0;
    firstSeen_ = firstSeen_ || first;
    for (const PolicyRule& rule : policy_.rules) {
        if (rule.firstOnly && !first)
            continue;
        const anatomy::Entry* entry = FindEntry(ifd, rule.tag);
        const std::string tag = TagLabel(rule.tag, ifd.kind);
        const std::string broken = "Line " + std::to_string(rule.line) + " of the policy, \"" + rule.text + "\": ";
        if (rule.test == PolicyTest::Present || rule.test == PolicyTest::Absent) {
            if ((entry != nullptr) != (rule.test == PolicyTest::Present))
                context.Report(FindingId::Policy, entry ? entry->position : ifd.offset, ifd.path, rule.tag,
                               broken + ifd.path + (entry ? " has " : " has no ") + tag + ".");
            continue;
        }
        if (!entry)
            continue;
        const anatomy::EntryValues values =
            anatomy::ReadValues(context.file, context.header, *entry, context.fileSize, kMaxValues, context.budget);
        if (const std::optional<std::string> fault = Fault(rule, values.values))
            context.Report(FindingId::Policy, entry->position, ifd.path, rule.tag,
                           broken + tag + " in " + ifd.path + " holds " + *fault + ".");
    }
}

} // namespace tagskop::audit
