#include "audit/policy_parser.h"

#include "anatomy/tag_names.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace tagskop::audit {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The first word of rest, taken off it.
std::string_view TakeWord(std::string_view& rest)
{
    rest = Trimmed(rest);
    const std::size_t end = std::min(rest.find_first_of(kBlanks), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest = Trimmed(rest.substr(end));
    return word;
}

bool SameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::optional<double> NumberOf(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A tag by its number, or by its name in an image IFD.
std::optional<std::uint16_t> TagNamed(std::string_view word)
{
    unsigned value = 0;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const std::string_view digits = hex ? word.substr(2) : word;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size())
        return value <= std::numeric_limits<std::uint16_t>::max() ? std::optional(static_cast<std::uint16_t>(value))
                                                                  : std::nullopt;
    for (unsigned tag = 0; tag <= std::numeric_limits<std::uint16_t>::max(); ++tag) {
        const std::optional<std::string_view> name = anatomy::TagName(static_cast<std::uint16_t>(tag));
        if (name && SameWord(*name, word))
            return static_cast<std::uint16_t>(tag);
    }
    return std::nullopt;
}

// The rule of one line that is not blank; a problem where it is no rule.
std::optional<PolicyRule> ParseRule(std::string_view text, std::string& problem)
{
    PolicyRule rule;
    rule.text = std::string(text);
    std::string_view rest = text;
    std::string_view word = TakeWord(rest);
    if (SameWord(word, "first")) {
        rule.firstOnly = true;
        word = TakeWord(rest);
    }
    const std::optional<std::uint16_t> tag = TagNamed(word);
    if (!tag) {
        problem = word.empty() ? "no tag after 'first'" : "unknown tag '" + std::string(word) + "'";
        return std::nullopt;
    }
    rule.tag = *tag;
    const std::string_view test = TakeWord(rest);
    if (SameWord(test, "present") || SameWord(test, "absent")) {
        rule.test = SameWord(test, "present") ? PolicyTest::Present : PolicyTest::Absent;
        if (!rest.empty()) {
            problem = "nothing follows '" + std::string(test) + "', but '" + std::string(rest) + "' does";
            return std::nullopt;
        }
    } else if (SameWord(test, "in")) {
        rule.test = PolicyTest::OneOf;
        for (std::size_t start = 0; start <= rest.size();) {
            const std::size_t comma = std::min(rest.find(',', start), rest.size());
            const std::string_view item = Trimmed(rest.substr(start, comma - start));
            if (item.empty()) {
                problem = "an empty item in the list after 'in'";
                return std::nullopt;
            }
            rule.items.push_back({std::string(item), NumberOf(item)});
            start = comma + 1;
        }
    } else if (SameWord(test, "between")) {
        rule.test = PolicyTest::Between;
        const std::optional<double> low = NumberOf(TakeWord(rest));
        const std::string_view conjunction = TakeWord(rest);
        const std::optional<double> high = NumberOf(TakeWord(rest));
        if (!low || !SameWord(conjunction, "and") || !high || !rest.empty() || *low > *high) {
            problem = "'between' wants 'between LOW and HIGH', two numbers, LOW not above HIGH";
            return std::nullopt;
        }
        rule.low = *low;
        rule.high = *high;
    } else if (SameWord(test, "matches")) {
        rule.test = PolicyTest::Matches;
        rule.pattern = std::string(rest);
        if (rest.empty()) {
            problem = "no pattern after 'matches'";
            return std::nullopt;
        }
    } else {
        problem = test.empty() ? "no test after the tag: present, absent, in, between or matches"
                               : "unknown test '" + std::string(test) + "': present, absent, in, between or matches";
        return std::nullopt;
    }
    return rule;
}

} // namespace

std::optional<Policy> ParsePolicy(std::string_view text, std::string& problem)
{
    Policy policy;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        std::string why;
        std::optional<PolicyRule> rule = ParseRule(line, why);
        if (!rule) {
            problem = std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        rule->line = number;
        policy.rules.push_back(std::move(*rule));
    }
    return policy;
}

std::optional<Policy> ReadPolicyFile(const std::string& path, std::string& problem)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        problem = "cannot read the policy '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text(kMaxPolicyBytes + 1, '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), file.get());
    if (std::ferror(file.get())) {
        problem = "cannot read the policy '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    if (read > kMaxPolicyBytes) {
        problem = "the policy '" + path + "' is longer than " + std::to_string(kMaxPolicyBytes) + " bytes";
        return std::nullopt;
    }
    text.resize(read);
    std::string why;
    std::optional<Policy> policy = ParsePolicy(text, why);
    if (!policy)
        problem = path + ":" + why;
    return policy;
}

} // namespace tagskop::audit
