#include "audit/geokey_checks.h"

#include "anatomy/entry_values.h"
#include "anatomy/geo_key_names.h"
#include "anatomy/geo_keys.h"

#include <optional>
#include <string>

namespace tagskop::audit {
namespace {

using anatomy::GeoKey;
using anatomy::GeoKeyDirectory;
namespace tag = anatomy::tag;

// A key in a sentence: "ProjectedCRSGeoKey (3072)", or "key 5000".
std::string KeyLabel(std::uint16_t id)
{
    const anatomy::GeoKeyName* names = anatomy::GeoKeyNameOf(id);
    if (!names)
        return "key " + std::to_string(id);
    return std::string(names->name) + " (" + std::to_string(id) + ")";
}

const anatomy::Entry* FirstOf(const anatomy::Ifd& ifd, std::uint16_t tag)
{
    for (const anatomy::Entry& entry : ifd.entries)
        if (entry.tag == tag)
            return &entry;
    return nullptr;
}

void CheckHeader(const AuditContext& context, const anatomy::Ifd& ifd, const GeoKeyDirectory& directory)
{
    const std::string where = TagLabel(tag::kGeoKeyDirectory, ifd.kind) + " in " + ifd.path;
    if (directory.count < 4) {
        context.Report(FindingId::GeoKeyCount, directory.position, ifd.path, tag::kGeoKeyDirectory,
                       where + " holds " + Plural(directory.count, "SHORT", "SHORTs")
                           + ", fewer than the 4 of its header: it has no keys.");
        return;
    }
    // Values past the end of the file are the entry's own finding.
    if (directory.shorts < 4)
        return;
    if (directory.version != 1 || directory.revision != 1)
        context.Report(FindingId::GeoKeyVersion, directory.position, ifd.path, tag::kGeoKeyDirectory,
                       where + " has version " + std::to_string(directory.version) + " and key revision "
                           + std::to_string(directory.revision) + "." + std::to_string(directory.minorRevision)
                           + "; GeoTIFF readers take version 1 and key revision 1 only.");
    const std::uint64_t room = (directory.count - 4) / 4;
    if (directory.declaredKeys > room)
        context.Report(FindingId::GeoKeyCount, directory.position + 6, ifd.path, tag::kGeoKeyDirectory,
                       where + " declares " + Plural(directory.declaredKeys, "key", "keys") + " but its "
                           + Plural(directory.count, "SHORT", "SHORTs") + " hold " + Plural(room, "key", "keys") + ".");
}

void CheckKey(const AuditContext& context, const anatomy::Ifd& ifd, const GeoKeyDirectory& directory, const GeoKey& key)
{
    const std::string label = KeyLabel(key.id) + " in " + ifd.path;
    if (key.location == 0) {
        if (key.count != 1)
            context.Report(FindingId::GeoKeyInlineCount, key.position, ifd.path, tag::kGeoKeyDirectory,
                           label + " holds its value in the directory (location 0) with a count of "
                               + std::to_string(key.count) + "; such a key has one value.");
        return;
    }
    if (key.location != tag::kGeoDoubleParams && key.location != tag::kGeoAsciiParams) {
        context.Report(FindingId::GeoKeyLocation, key.position, ifd.path, tag::kGeoKeyDirectory,
                       label + " names tag " + std::to_string(key.location)
                           + " as its location; a key's values lie in the directory (0), GeoDoubleParamsTag "
                             "(34736) or GeoAsciiParamsTag (34737).");
        return;
    }
    const std::uint64_t held = anatomy::GeoKeyPlaceCount(directory, key);
    const std::uint64_t end = std::uint64_t{key.valueOffset} + key.count;
    if (end <= held)
        return;
    const std::optional<anatomy::Entry>& params =
        key.location == tag::kGeoDoubleParams ? directory.doubleParams : directory.asciiParams;
    const std::string beyond = params ? ", beyond the " + Plural(held, "value", "values") + " it holds."
                                      : ", which " + ifd.path + " does not hold (of its type).";
    context.Report(FindingId::GeoKeyRange, key.position, ifd.path, tag::kGeoKeyDirectory,
                   label + " takes " + Plural(key.count, "value", "values") + " from index "
                       + std::to_string(key.valueOffset) + " of " + TagLabel(key.location, ifd.kind) + beyond);
}

void CheckKeys(const AuditContext& context, const anatomy::Ifd& ifd, const GeoKeyDirectory& directory)
{
    bool unsorted = false;
    for (std::size_t i = 0; i < directory.keys.size(); ++i) {
        const GeoKey& key = directory.keys[i];
        if (i > 0 && key.id <= directory.keys[i - 1].id && !unsorted) {
            unsorted = true;
            context.Report(FindingId::GeoKeyUnsorted, key.position, ifd.path, tag::kGeoKeyDirectory,
                           "In " + ifd.path + ", " + KeyLabel(key.id) + " follows " + KeyLabel(directory.keys[i - 1].id)
                               + ": the GeoKeyDirectory's keys are not in strictly ascending order of their ids.");
        }
        CheckKey(context, ifd, directory, key);
    }
}

// The counts that the model tags take, and what a reader does with another.
struct ModelCountRule {
    std::uint16_t tag;
    std::uint64_t multiple; // the count is a positive multiple of it
    bool exact;             // the count is multiple itself
    std::string_view takes;
};
constexpr ModelCountRule kModelCountRules[] = {
    {tag::kModelPixelScale, 3, true, "3 values (ScaleX, ScaleY, ScaleZ)"},
    {tag::kModelTiepoint, 6, false, "6 values for each tiepoint (I, J, K, X, Y, Z)"},
    {tag::kModelTransformation, 16, true, "16 values (a 4 × 4 matrix)"},
};

void CheckModelTags(const AuditContext& context, const anatomy::Ifd& ifd)
{
    for (const ModelCountRule& rule : kModelCountRules) {
        const anatomy::Entry* entry = FirstOf(ifd, rule.tag);
        // Values that do not lie in the file are the entry's own finding.
        if (!entry || anatomy::ValuesInFile(*entry, context.fileSize) < entry->count)
            continue;
        const bool fits =
            rule.exact ? entry->count == rule.multiple : entry->count > 0 && entry->count % rule.multiple == 0;
        if (!fits)
            context.Report(FindingId::ModelTagCount, entry->position, ifd.path, rule.tag,
                           TagLabel(rule.tag, ifd.kind) + " in " + ifd.path + " has "
                               + Plural(entry->count, "value", "values") + "; it takes " + std::string(rule.takes)
                               + ".");
    }
    const anatomy::Entry* transformation = FirstOf(ifd, tag::kModelTransformation);
    if (transformation && FirstOf(ifd, tag::kModelPixelScale))
        context.Report(FindingId::ModelTagsConflict, transformation->position, ifd.path, tag::kModelTransformation,
                       ifd.path
                           + " holds ModelTransformationTag beside ModelPixelScaleTag; readers differ in "
                             "which of the two places the image.");
}

} // namespace

void CheckGeoKeys(AuditContext& context, const anatomy::Ifd& ifd)
{
    if (ifd.kind != anatomy::IfdKind::Image)
        return;
    CheckModelTags(context, ifd);
    const std::optional<GeoKeyDirectory> directory =
        anatomy::ReadGeoKeys(context.file, context.header, ifd, context.fileSize, context.budget);
    if (!directory)
        return;
    CheckHeader(context, ifd, *directory);
    CheckKeys(context, ifd, *directory);
}

} // namespace tagskop::audit
