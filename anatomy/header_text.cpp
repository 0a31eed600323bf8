#include "anatomy/header_text.h"

namespace tagskop::anatomy {
namespace {

std::string Bytes(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

} // namespace

std::string HeaderProblemText(const StructureOutcome& outcome)
{
    switch (outcome.problem) {
    case HeaderProblem::TooShort:
        return "The file is " + Bytes(outcome.fileSize) + " long, too short for a "
            + (outcome.Big() ? "BigTIFF header (16 bytes)." : "TIFF header (8 bytes).");
    case HeaderProblem::NoByteOrderMark:
        return "The file begins with neither \"II\" nor \"MM\": it is not a TIFF file.";
    case HeaderProblem::UnknownVersion:
        return "The header gives the version " + std::to_string(outcome.version) + "; TIFF has 42 and BigTIFF 43.";
    case HeaderProblem::BadBigTiffHeader:
        return "The BigTIFF header gives an offset size of " + std::to_string(outcome.bigOffsetSize)
            + " and a reserved field of " + std::to_string(outcome.bigReserved) + "; BigTIFF has 8 and 0.";
    case HeaderProblem::None:
        break;
    }
    return {};
}

} // namespace tagskop::anatomy
