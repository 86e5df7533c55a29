/*
 * Performs one blocking HTTPS GET per call to get, with a new libcurl handle, header list and
 * Transfer each time, so calls share only libcurl's one-time global set-up. While
 * curl_easy_perform runs, libcurl hands header lines to on_header and body chunks to on_body, and
 * both work on the same Transfer. The length that on_header records is passed on by on_body to the
 * observer. A callback stops the transfer through its return value alone, so on_body leaves its
 * reason in a flag, which get reads afterwards to tell a refused status from a lack of memory or a
 * transport error.
 */
#include "platform/lib/http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

#include "platform/lib/ascii.hpp"

namespace trellis::http {

namespace {

// Large reads keep the number of callbacks, and so the cost per byte, low.
constexpr long kReceiveBuffer = 512L * 1024;
// A longer chain ends the transfer with an error, so a redirect loop cannot hold the calling
// thread forever.
constexpr long kMaxRedirects = 10;

Status initialise_curl() {
  // The static's initialiser runs once, even when several threads make their first request
  // together. Its result is kept, so a failed set-up fails every later request without another
  // try.
  static CURLcode initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT); }();
  if (initialised != CURLE_OK) return fail("the HTTP client cannot be set up");
  return {};
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool holds_line_break(std::string_view text) {
  // The explicit length of 3 is needed: built from the pointer alone, the view would end before
  // the NUL and the search would miss it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Drops spaces and tabs at both ends and, at the back only, the line ending that a header line
// still carries: " 512\r\n" gives "512". The result points into the caller's text.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

bool is_success(long status) { return status >= 200 && status <= 299; }

// What the callbacks of one transfer share.
struct Transfer {
  // Not owned; on_body asks it for the response code.
  CURL* handle = nullptr;
  // Points at get's own parameter, so it is set for the whole transfer, though the function it
  // points at may be empty.
  const ChunkObserver* on_chunk = nullptr;
  // Taken from the latest response of a redirect chain; empty when that one announced no length or
  // one that does not parse.
  std::optional<std::uint64_t> length;
  ByteBuffer body;
  // This flag and the next are set just before on_body returns 0, because libcurl reports the same
  // write error for both.
  bool refused_status = false;
  bool out_of_memory = false;
};

// libcurl passes one complete header line at a time, without a terminating NUL, so the view needs
// its explicit length.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // Every response of a redirect chain starts with its status line; only the
  // last one's headers describe the body.
  if (line.starts_with("HTTP/")) {
    transfer.length.reset();
  } else if (const auto colon = line.find(':');
             colon != std::string_view::npos &&
             equals_ignoring_ascii_case(line.substr(0, colon), "content-length")) {
    // The line ending has to go first, since parse_content_length gives nothing for a value that
    // holds a CR or LF.
    transfer.length = parse_content_length(trim(line.substr(colon + 1)));
  }
  // Any other number would make libcurl abort the transfer.
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  // An empty body means nothing has been stored yet, so the status is looked up for the first
  // chunk and not again for later ones.
  if (transfer.body.empty()) {
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    // The body of a failed request is never wanted: stop before reading it.
    if (!is_success(status)) {
      transfer.refused_status = true;
      return 0;
    }
  }
  const std::size_t bytes = size * count;
  if (!transfer.body.append({reinterpret_cast<const std::uint8_t*>(data), bytes})) {
    transfer.out_of_memory = true;
    return 0;
  }
  // The observer runs after the append, so it counts only bytes that are in the buffer. The test
  // is needed because calling an empty std::function throws.
  if (*transfer.on_chunk) (*transfer.on_chunk)(bytes, transfer.length);
  return bytes;
}

}  // namespace

Result<Response> get(const Request& request, const ChunkObserver& on_chunk) {
  if (auto ready = initialise_curl(); !ready) return std::unexpected(ready.error());
  // libcurl takes the address as a C string and would request only the part before a NUL.
  if (request.url.find('\0') != std::string::npos) return fail("the address holds a NUL character");
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    // A line break would let a header value add headers of its own.
    if (name.empty() || holds_line_break(name) || name.find(':') != std::string::npos ||
        holds_line_break(value)) {
      return fail("the request header \"" + name + "\" cannot be sent");
    }
    // On failure the old list is untouched and still owned by headers. On success the returned
    // head stands for the whole list, old entries included, so headers must release its pointer
    // before it takes the new one; a plain reset would free the entries just extended.
    curl_slist* more = curl_slist_append(headers.get(), (name + ": " + value).c_str());
    if (more == nullptr) return fail("the request headers cannot be set up");
    (void)headers.release();
    headers.reset(more);
  }

  // Declared after headers and so destroyed before it: libcurl does not copy the header list,
  // which has to outlive its use by the handle.
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) return fail("the HTTP client cannot be set up");
  CURL* easy = handle.get();
  Transfer transfer;
  transfer.handle = easy;
  transfer.on_chunk = &on_chunk;
  char error_text[CURL_ERROR_SIZE] = {};

  // Once an option is refused, set stays false and the && skips the remaining calls, so the single
  // test below covers them all.
  bool set = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  // Keeps libcurl from using signals, which act on the whole process and do not mix with requests
  // on several threads.
  set = set && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBuffer) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text) == CURLE_OK;
  if (set && !request.test_ca_file.empty()) {
    // The CA directory is cleared too, as its certificates would otherwise be accepted beside
    // those of the file.
    set = curl_easy_setopt(easy, CURLOPT_CAINFO, request.test_ca_file.c_str()) == CURLE_OK &&
          curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr) == CURLE_OK;
  }
  if (!set) return fail("the HTTP client cannot be set up");

  const CURLcode result = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // A refused status is an answer and not a failure, as on_body caused the write error itself: a
  // 404 with a page gives status 404 and an empty body. This must come before the general test of
  // result, which would turn it into an error.
  if (result == CURLE_WRITE_ERROR && transfer.refused_status) return Response{status, ByteBuffer()};
  if (transfer.out_of_memory) return fail("the response does not fit in memory");
  if (result != CURLE_OK) {
    // The buffer holds libcurl's detailed text when it wrote one; otherwise the general text for
    // the code is used.
    std::string text = error_text[0] != '\0' ? error_text : curl_easy_strerror(result);
    return fail("the request to " + request.url + " failed: " + text);
  }
  // The body grows by doubling, so up to about half of its block may be unused; shrinking gives
  // that back before the response is handed on.
  Response response{status, std::move(transfer.body)};
  response.body.shrink_to_fit();
  return response;
}

std::optional<std::uint64_t> parse_content_length(std::string_view value) {
  const bool visible = std::ranges::all_of(value, [](char c) {
    return c == '\t' || (c >= 0x20 && c <= 0x7e);
  });
  if (!visible) return std::nullopt;
  // One sign is dropped at most: "+12" gives 12, "++12" fails at the second plus, and "+" alone is
  // caught as empty.
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::uint64_t length = 0;
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests whether length * 10 + digit fits without computing it, as the sum could wrap. The
    // maximum is 18446744073709551615, so after 1844674407370955161 a digit of 5 still passes,
    // while for 6 the bound drops to 1844674407370955160 and the value is refused.
    if (length > (kMax - digit) / 10) return std::nullopt;
    length = length * 10 + digit;
  }
  return length;
}

// The views point at string literals, so they stay valid for as long as the program runs.
std::string_view reason_phrase(long status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return {};
  }
}

}  // namespace trellis::http
