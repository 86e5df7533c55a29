/*
 * Decompresses one complete brotli stream held in memory, with a limit on the output size. The
 * decoder runs in rounds into a growing buffer, and its input position carries over from one round
 * to the next.
 */
#include "platform/lib/brotli.hpp"

#include <brotli/decode.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace trellis {

namespace {

// Lets unique_ptr free the decoder on every return path.
struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

Result<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed,
                                                    std::size_t max_size) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return fail("the brotli decoder cannot be created");

  std::vector<std::uint8_t> out;
  const std::uint8_t* next_in = compressed.data();
  std::size_t available_in = compressed.size();
  while (true) {
    // Grow by doubling, but never past the cap plus one byte, which is enough
    // to tell that the output would exceed it.
    const std::size_t used = out.size();
    // With a max_size of 1000 and each round filled, the buffer grows to 256, 512 and then 1001
    // bytes.
    const std::size_t room = std::max<std::size_t>(used, 256);
    out.resize(std::min(used + room, max_size + 1));
    std::uint8_t* next_out = out.data() + used;
    std::size_t available_out = out.size() - used;
    const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
    // Cuts off the unwritten tail, so the size is again the count of real bytes, which the next
    // round starts from.
    out.resize(out.size() - available_out);
    // Tested before the result, so a stream that ends successfully but one byte over the limit is
    // refused too.
    if (out.size() > max_size) {
      return fail(fmt::format("the brotli stream holds more than {} bytes", max_size));
    }
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return fail("bytes follow the end of the brotli stream");
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      // All the input was offered at once, so a decoder that wants more has a truncated stream.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        return fail("the brotli stream ends early");
      case BROTLI_DECODER_RESULT_ERROR:
        return fail(fmt::format(
            "the brotli stream is damaged: {}",
            BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get()))));
    }
  }
}

}  // namespace trellis
