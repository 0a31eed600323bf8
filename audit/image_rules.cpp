#include "audit/image_rules.h"

#include "audit/image_facts.h"
#include "audit/image_rule_parts.h"

namespace tagskop::audit {

void CheckImageRules(AuditContext& context, const anatomy::Ifd& ifd)
{
    if (ifd.kind == anatomy::IfdKind::Exif)
        CheckDates(context, ifd);
    // An empty IFD, or one cut short, is that fault alone: what it lacks is not its own.
    if (ifd.kind != anatomy::IfdKind::Image || ifd.entries.empty() || ifd.truncated || ifd.entriesCapped)
        return;
    const ImageFacts facts = ReadImageFacts(context, ifd);
    CheckGeometry(context, facts);
    CheckBlockSizes(context, facts);
    CheckColour(context, facts);
    CheckValues(context, ifd, facts);
    CheckDates(context, ifd);
}

} // namespace tagskop::audit
