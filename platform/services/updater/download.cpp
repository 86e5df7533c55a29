#include "platform/services/updater/request.hpp"
#include "platform/services/updater/updater.hpp"

namespace trellis {

Result<ByteBuffer> download_update(const AvailableUpdate& update, const DownloadChunkCallback& on_chunk,
                                   const DownloadFinishedCallback& on_finished) {
  http::Request request;
  request.url = update.download_url;
  request.headers = updater::request_headers(update.request_headers, "application/octet-stream");
  request.test_ca_file = update.test_ca_file;
  // The announced length only feeds the progress callbacks; the buffer grows
  // with what arrives.
  auto response = http::get(request, [&on_chunk](std::size_t chunk, std::optional<std::uint64_t> length) {
    if (on_chunk) on_chunk(chunk, length);
  });
  if (!response) return std::unexpected(std::move(response.error()));
  if (response->status < 200 || response->status > 299) {
    return fail(updater::download_status_error(response->status));
  }
  if (on_finished) on_finished();
  if (auto verified = verify_update_signature(update, response->body.bytes()); !verified) {
    return std::unexpected(std::move(verified.error()));
  }
  return std::move(response->body);
}

}  // namespace trellis
