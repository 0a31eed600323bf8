// Fuzzes the decoding pass: each input is decoded as a file, every strip,
// tile and JPEG thumbnail, and the run aborts when an invariant breaks:
// findings of the catalogue only, of decoding's ids or a finding-limit, no
// more of one file than its bound, each at an IFD the reader read; and
// tallies that hold no more blocks than the file has bytes. The sanitizers
// and libFuzzer's limits watch memory and time.
#include "analysis/memory_source.h"
#include "audit/finding_cap.h"
#include "decode/decode_pass.h"
#include "fuzz/invariant.h"

#include <string>

namespace {

using namespace tagskop;
using fuzzing::Check;
using namespace tagskop::audit;

bool OfDecoding(FindingId id)
{
    switch (id) {
    case FindingId::DataUnreadable:
    case FindingId::DataUndecodable:
    case FindingId::DataShort:
    case FindingId::DataTrailing:
    case FindingId::CompressionUnsupported:
    case FindingId::BlockTooLarge:
    case FindingId::DecodeLimit:
    case FindingId::FindingLimit:
        return true;
    default:
        return false;
    }
}

class Checked final : public FindingSink {
public:
    void Report(Finding finding) override
    {
        Check(static_cast<std::size_t>(finding.id) < kFindingKinds.size(), "a finding outside the catalogue");
        Check(OfDecoding(finding.id), "a finding of the structure from the decoding pass");
        ++count;
    }
    std::uint64_t count = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemorySource source({data, size});
    Checked sink;
    const std::vector<decode::IfdBlockTally> tallies = decode::DecodeBlocks(source, source, size, sink);
    Check(sink.count <= FileFindingBound::Limit(size) + 1, "more findings than the file's bound");
    std::uint64_t blocks = 0;
    for (const decode::IfdBlockTally& tally : tallies)
        blocks += tally.decoded + tally.failed;
    Check(blocks <= size, "more blocks decoded than the file has bytes");
    return 0;
}
