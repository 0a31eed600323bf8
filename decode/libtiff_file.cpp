#include "decode/libtiff_file.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace tagskop::decode {

// libtiff's handle with what its callbacks need: the file read through our
// own source, and the errors of the call under way.
struct LibtiffFile::State {
    State(ByteSource& source, std::uint64_t size) : file(source), fileSize(size) {}

    ByteSource& file;
    std::uint64_t fileSize;
    std::uint64_t position = 0;
    TIFF* tiff = nullptr;
    std::string firstError;
    std::uint64_t errors = 0;
    // The first warning: the reason of a failure that gave no error.
    std::string firstWarning;
    // The IFD gone to: what a strip's decoded size needs.
    bool tiled = false;
    std::uint32_t imageLength = 0;
    std::uint32_t rowsPerStrip = 0;

    void ClearErrors()
    {
        firstError.clear();
        errors = 0;
        firstWarning.clear();
    }
};

namespace {

using State = LibtiffFile::State;

State& StateOf(thandle_t handle)
{
    return *static_cast<State*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    State& state = StateOf(handle);
    if (size <= 0)
        return 0;
    const std::size_t read =
        state.file.ReadAt(state.position, {static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(size)});
    state.position += read;
    return static_cast<tmsize_t>(read);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    State& state = StateOf(handle);
    const std::uint64_t base = whence == SEEK_CUR ? state.position : whence == SEEK_END ? state.fileSize : 0;
    if (offset > std::numeric_limits<std::uint64_t>::max() - base)
        return static_cast<toff_t>(-1);
    state.position = base + offset;
    return state.position;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return StateOf(handle).fileSize;
}

int MapProc(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// A message as "Module: text".
std::string MessageText(const char* module, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    return module && *module ? std::string(module) + ": " + text : std::string(text);
}

// Keeps the first error of a call and counts the rest.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list arguments)
{
    State& state = *static_cast<State*>(user);
    if (state.errors++ == 0)
        state.firstError = MessageText(module, format, arguments);
    return 1;
}

// libtiff's warnings (unknown tags, a codec's repair of a damaged row) are
// no failure of a block by themselves; the first is kept for a call that
// fails without an error.
int OnWarning(TIFF*, void* user, const char* module, const char* format, va_list arguments)
{
    State& state = *static_cast<State*>(user);
    if (state.firstWarning.empty())
        state.firstWarning = MessageText(module, format, arguments);
    return 1;
}

std::string Reason(const State& state, std::string_view otherwise)
{
    if (!state.firstError.empty())
        return state.firstError;
    return state.firstWarning.empty() ? std::string(otherwise) : state.firstWarning;
}

// The predictor's view of the rows of the IFD gone to.
SampleLayout LayoutOf(TIFF* tiff, bool tiled)
{
    std::uint16_t predictor = 1, bits = 8, samples = 1, planar = PLANARCONFIG_CONTIG;
    std::uint32_t width = 0;
    TIFFGetField(tiff, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tiff, tiled ? TIFFTAG_TILEWIDTH : TIFFTAG_IMAGEWIDTH, &width);
    SampleLayout layout;
    layout.predictor = predictor;
    layout.bytesPerSample = bits % 8 == 0 ? static_cast<std::uint16_t>(bits / 8) : 0;
    layout.stride = planar == PLANARCONFIG_SEPARATE ? 1 : samples;
    layout.rowSamples = std::uint64_t{width} * layout.stride;
    layout.swapped = TIFFIsByteSwapped(tiff) != 0;
    return layout;
}

} // namespace

LibtiffFile::LibtiffFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

LibtiffFile::~LibtiffFile()
{
    if (state_->tiff)
        TIFFClose(state_->tiff);
}

std::unique_ptr<LibtiffFile> LibtiffFile::Open(ByteSource& file, std::uint64_t fileSize, std::string& reason)
{
    auto state = std::make_unique<State>(file, fileSize);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        reason = "libtiff could not allocate its options";
        return nullptr;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxBlockBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, state.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, state.get());
    // "h": the header alone, every IFD is gone to by its offset; "m": no
    // mapping, every byte comes through the source.
    state->tiff = TIFFClientOpenExt("file", "rhm", state.get(), ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                    MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!state->tiff) {
        reason = Reason(*state, "libtiff cannot open the file");
        return nullptr;
    }
    return std::unique_ptr<LibtiffFile>(new LibtiffFile(std::move(state)));
}

std::optional<BlockGeometry> LibtiffFile::GoTo(std::uint64_t offset, std::string& reason)
{
    State& state = *state_;
    TIFF* tiff = state.tiff;
    state.ClearErrors();
    if (!TIFFSetSubDirectory(tiff, offset)) {
        reason = Reason(state, "libtiff cannot read this IFD");
        return std::nullopt;
    }
    BlockGeometry geometry;
    geometry.tiled = TIFFIsTiled(tiff) != 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &geometry.compression);
    geometry.codecConfigured = TIFFIsCODECConfigured(geometry.compression) != 0;
    geometry.blocks = geometry.tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    if (geometry.compression == COMPRESSION_ADOBE_DEFLATE || geometry.compression == COMPRESSION_DEFLATE)
        geometry.layout = LayoutOf(tiff, geometry.tiled);
    state.tiled = geometry.tiled;
    state.imageLength = 0;
    state.rowsPerStrip = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &state.imageLength);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &state.rowsPerStrip);
    return geometry;
}

std::uint64_t LibtiffFile::DecodedSize(std::uint64_t index)
{
    State& state = *state_;
    state.ClearErrors();
    if (state.tiled)
        return TIFFTileSize64(state.tiff);
    const std::uint32_t length = state.imageLength;
    const std::uint32_t perStrip = std::min(state.rowsPerStrip, length);
    if (perStrip == 0)
        return 0;
    // A separate plane's strips start again at row 0.
    const std::uint64_t stripsPerPlane = (std::uint64_t{length} + perStrip - 1) / perStrip;
    const std::uint64_t firstRow = index % stripsPerPlane * perStrip;
    const auto rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(perStrip, length - firstRow));
    return TIFFVStripSize64(state.tiff, rows);
}

BlockOutcome LibtiffFile::Decode(std::uint64_t index, std::span<std::uint8_t> out)
{
    State& state = *state_;
    state.ClearErrors();
    const auto block = static_cast<std::uint32_t>(index);
    const auto size = static_cast<tmsize_t>(out.size());
    const tmsize_t decoded = state.tiled ? TIFFReadEncodedTile(state.tiff, block, out.data(), size)
                                         : TIFFReadEncodedStrip(state.tiff, block, out.data(), size);
    BlockOutcome outcome;
    outcome.ok = decoded == size && state.errors == 0;
    outcome.warning = state.firstWarning;
    if (!outcome.ok) {
        outcome.reason = Reason(state,
                                decoded < 0 ? "libtiff gave no reason"
                                            : "libtiff decoded " + std::to_string(decoded) + " of "
                                        + std::to_string(size) + " bytes");
        outcome.moreErrors = state.errors > 0 ? state.errors - 1 : 0;
    }
    return outcome;
}

} // namespace tagskop::decode
