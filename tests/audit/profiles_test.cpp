// The registry of profiles: the names --profile takes, and how an audit runs
// them: every profile quietly for the names a file meets, the findings only
// of those asked for.
#include "analysis/memory_source.h"
#include "audit/file_audit.h"
#include "audit/profiles.h"
#include "tests/audit/audit_fixtures.h"
#include "tests/audit/cog_file.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tagskop::audit {
namespace {

struct NamesCase {
    const char* name;
    const char* list;
    std::vector<std::string> named; // empty: a problem
    const char* problem;
};

const NamesCase kNames[] = {
    {"One", "cog", {"cog"}, ""},
    {"NamedTwice", "cog,cog", {"cog"}, ""},
    {"Empty", "", {}, "an empty profile name"},
    {"TrailingComma", "cog,", {}, "an empty profile name"},
    {"Unknown", "cog,tiled", {}, "unknown profile 'tiled'"},
    {"OtherCase", "COG", {}, "unknown profile 'COG'"},
};

class ProfileNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ProfileNames, AreEachProfileOnceOrAProblem)
{
    std::string problem;
    const auto named = ProfilesNamed(GetParam().list, problem);
    if (GetParam().named.empty()) {
        EXPECT_FALSE(named);
        EXPECT_EQ(problem, GetParam().problem);
        return;
    }
    ASSERT_TRUE(named) << problem;
    std::vector<std::string> names;
    for (const ProfileKind* kind : *named)
        names.emplace_back(kind->name);
    EXPECT_EQ(names, GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(Lists, ProfileNames, ::testing::ValuesIn(kNames), testing::CaseName());

struct Audited {
    std::vector<std::string> ids;
    std::vector<std::string> profiles;
};

Audited Audit(const std::vector<std::uint8_t>& bytes, const ProfileChoice* choice)
{
    MemorySource source(bytes);
    testing::Gathered gathered;
    const AuditOutcome outcome = AuditFile(source, bytes.size(), &gathered, choice);
    return {gathered.Ids(), outcome.profiles};
}

bool HasCogFinding(const Audited& run)
{
    for (const std::string& id : run.ids)
        if (id.starts_with("cog-"))
            return true;
    return false;
}

TEST(ProfileRun, WithoutProfilesAskedForNamesWhatTheFileMeetsAndReportsNothingOfThem)
{
    const ProfileChoice quiet;
    testing::CogLayout layout;
    EXPECT_EQ(Audit(testing::MakeCogFile(ByteOrder::Little, false, layout).bytes, &quiet).profiles,
              std::vector<std::string>{"cog"});
    layout.gapBeforeFirstIfd = true;
    const Audited broken = Audit(testing::MakeCogFile(ByteOrder::Little, false, layout).bytes, &quiet);
    EXPECT_TRUE(broken.profiles.empty());
    EXPECT_FALSE(HasCogFinding(broken));
}

TEST(ProfileRun, ReportsTheFindingsOfTheProfilesAskedFor)
{
    std::string problem;
    const ProfileChoice cog{*ProfilesNamed("cog", problem), {}};
    testing::CogLayout layout;
    layout.gapBeforeFirstIfd = true;
    const Audited run = Audit(testing::MakeCogFile(ByteOrder::Big, true, layout).bytes, &cog);
    EXPECT_TRUE(HasCogFinding(run));
    EXPECT_TRUE(run.profiles.empty());
}

TEST(ProfileRun, NoneRunWithoutAChoice)
{
    const Audited run = Audit(testing::MakeCogFile(ByteOrder::Little, false, {}).bytes, nullptr);
    EXPECT_TRUE(run.profiles.empty());
}

} // namespace
} // namespace tagskop::audit
