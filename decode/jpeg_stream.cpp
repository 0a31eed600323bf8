#include "decode/jpeg_stream.h"

#include "decode/stream_end.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace tagskop::decode {
namespace {

// libjpeg's error manager with a way back out of the decoder and the
// messages of the stream, never printed.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char firstWarning[JMSG_LENGTH_MAX];
    bool warned;
    bool ranOut; // the decoder met the end of the data before the image's end
};

ErrorTrap& TrapOf(j_common_ptr decoder)
{
    return *reinterpret_cast<ErrorTrap*>(decoder->err);
}

[[noreturn]] void OnError(j_common_ptr decoder)
{
    std::longjmp(TrapOf(decoder).back, 1);
}

void OnMessage(j_common_ptr decoder, int level)
{
    ErrorTrap& trap = TrapOf(decoder);
    if (level >= 0)
        return; // trace messages
    if (decoder->err->msg_code == JWRN_JPEG_EOF)
        trap.ranOut = true;
    if (!trap.warned) {
        decoder->err->format_message(decoder, trap.firstWarning);
        trap.warned = true;
    }
}

std::string MessageOf(j_common_ptr decoder)
{
    char text[JMSG_LENGTH_MAX];
    decoder->err->format_message(decoder, text);
    return text;
}

} // namespace

JpegOutcome DecodeJpegStream(std::span<const std::uint8_t> stream, std::uint64_t maxDecoded,
                             const std::function<bool(std::uint64_t)>& charge)
{
    JpegOutcome outcome;
    if (stream.empty()) {
        outcome.result = JpegResult::Short;
        outcome.reason = "the stream is empty";
        return outcome;
    }
    jpeg_decompress_struct decoder{};
    ErrorTrap trap{};
    decoder.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnError;
    trap.manager.emit_message = OnMessage;
    // Declared before the jump's mark, so that a jump back leaves no object half made.
    std::vector<JSAMPLE> row;
    if (setjmp(trap.back)) {
        outcome.result = JpegResult::Undecodable;
        outcome.reason = MessageOf(reinterpret_cast<j_common_ptr>(&decoder));
        jpeg_destroy_decompress(&decoder);
        return outcome;
    }
    jpeg_create_decompress(&decoder);
    decoder.mem->max_memory_to_use = static_cast<long>(maxDecoded);
    jpeg_mem_src(&decoder, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&decoder, TRUE);
    outcome.decodedSize =
        std::uint64_t{decoder.image_width} * decoder.image_height * static_cast<std::uint64_t>(decoder.num_components);
    if (outcome.decodedSize > maxDecoded || !charge(outcome.decodedSize)) {
        outcome.result = outcome.decodedSize > maxDecoded ? JpegResult::TooLarge : JpegResult::OverBound;
        jpeg_destroy_decompress(&decoder);
        return outcome;
    }
    jpeg_start_decompress(&decoder);
    row.resize(std::size_t{decoder.output_width} * static_cast<std::size_t>(decoder.output_components));
    JSAMPROW rows[1] = {row.data()};
    while (decoder.output_scanline < decoder.output_height && !trap.ranOut)
        jpeg_read_scanlines(&decoder, rows, 1);
    if (!trap.ranOut)
        jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    if (trap.ranOut) {
        outcome.result = JpegResult::Short;
        outcome.reason = trap.firstWarning;
        return outcome;
    }
    outcome.result = JpegResult::Decoded;
    outcome.end = JpegStreamEnd(stream).value_or(stream.size());
    return outcome;
}

} // namespace tagskop::decode
