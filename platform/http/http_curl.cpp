// HttpPerform over libcurl: one easy handle per request, nothing shared between requests.
#include <curl/curl.h>

#include <strings.h>

#include "platform/http/http.h"
#include "platform/library/library.h"

namespace platform {

namespace {

// This limits only the connection setup; the whole request's limit comes from
// request.timeoutSeconds.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kMaxRedirects = 10;

// Per-request state handed to both callbacks, living on HttpPerform's stack while perform runs.
// stopped records that OnData refused data, so a sink that wanted no more also counts as
// cancelled.
struct Transfer {
    const HttpSink* sink;
    const std::atomic<bool>* cancel;
    bool stopped = false;
};

// Returning 0, fewer than the size * count bytes offered, makes libcurl abort the transfer; this
// happens when cancel is set or the sink returns false.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->cancel->load(std::memory_order_acquire) || !(*transfer->sink)(data, size * count)) {
        transfer->stopped = true;
        return 0;
    }
    return size * count;
}

// A nonzero return aborts the transfer, so a cancel also stops a request whose data is not
// arriving.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load(std::memory_order_acquire) ? 1 : 0;
}

// A request begun over https never steps down to plain http on a redirect.
const char* RedirectProtocols(const std::string& url) {
    return strncasecmp(url.c_str(), "https://", 8) == 0 ? "https" : "http,https";
}

// libcurl's calls, found when the first request is made: libcurl and the TLS, compression and directory
// libraries under it are some thirty shared libraries, which a start would otherwise map and relocate.
struct CurlCalls {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) setOption = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) describe = nullptr;
    decltype(&curl_slist_append) appendHeader = nullptr;
    decltype(&curl_slist_free_all) freeHeaders = nullptr;
    std::string failure;  // why libcurl cannot be used; empty when it can
};

template <class Call>
bool Find(const Library& library, const char* name, Call& call) {
    // The symbol's address is cast to the field's own pointer type; a missing symbol leaves the
    // field null.
    call = reinterpret_cast<Call>(library.Find(name));
    return call != nullptr;
}

CurlCalls LoadCurl(Library& library) {
    CurlCalls calls;
    // On failure, failure keeps the loader's message, and every request after this fails with it.
    if (!library.Open("libcurl.so.4")) {
        calls.failure = "libcurl cannot be loaded: " + library.Error();
        return calls;
    }
    // && stops at the first missing call, and failure stays empty only when all eight are found.
    bool found = Find(library, "curl_global_init", calls.globalInit) &&
                 Find(library, "curl_easy_init", calls.easyInit) &&
                 Find(library, "curl_easy_setopt", calls.setOption) &&
                 Find(library, "curl_easy_perform", calls.perform) &&
                 Find(library, "curl_easy_cleanup", calls.cleanup) &&
                 Find(library, "curl_easy_strerror", calls.describe) &&
                 Find(library, "curl_slist_append", calls.appendHeader) &&
                 Find(library, "curl_slist_free_all", calls.freeHeaders);
    if (!found) {
        calls.failure = "libcurl lacks a call it should have";
        return calls;
    }
    // This runs once, before any easy handle, because Curl's static initialisation calls LoadCurl
    // only once.
    calls.globalInit(CURL_GLOBAL_DEFAULT);
    return calls;
}

// Loaded once, by whichever request comes first. The library is never closed: requests still running while the
// program exits may be inside it.
const CurlCalls& Curl() {
    // The Library is allocated and never deleted, so no destructor closes it at exit.
    static Library& library = *new Library;
    // A function-local static is initialised once, and concurrent first requests wait for it.
    static const CurlCalls calls = LoadCurl(library);
    return calls;
}

}  // namespace

HttpOutcome HttpPerform(const HttpRequest& request, const HttpSink& sink, const std::atomic<bool>& cancel) {
    HttpOutcome outcome;
    const CurlCalls& calls = Curl();
    CURL* curl = calls.failure.empty() ? calls.easyInit() : nullptr;
    if (!curl) {
        outcome.error = CURLE_FAILED_INIT;
        // When loading failed, describe may be null, so the stored failure text is used instead of
        // calling it.
        outcome.message = calls.failure.empty() ? calls.describe(CURLE_FAILED_INIT) : calls.failure;
        return outcome;
    }
    Transfer transfer{&sink, &cancel};
    curl_slist* headers = calls.appendHeader(nullptr, "Pragma: no-cache");
    if (request.post) headers = calls.appendHeader(headers, "Content-Type: application/x-www-form-urlencoded");

    calls.setOption(curl, CURLOPT_URL, request.url.c_str());
    calls.setOption(curl, CURLOPT_USERAGENT, "qvlib");
    calls.setOption(curl, CURLOPT_HTTPHEADER, headers);
    // NOSIGNAL keeps libcurl from using signals, which matters when requests run on several
    // threads.
    calls.setOption(curl, CURLOPT_NOSIGNAL, 1L);
    // Only http and https are allowed at all; RedirectProtocols narrows redirects further.
    calls.setOption(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    calls.setOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(request.url));
    calls.setOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
    calls.setOption(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    calls.setOption(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    calls.setOption(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
    calls.setOption(curl, CURLOPT_SSL_VERIFYPEER, request.verifyCertificates ? 1L : 0L);
    // A value of 2 checks that the certificate's name matches the host; 0 turns off both checks.
    calls.setOption(curl, CURLOPT_SSL_VERIFYHOST, request.verifyCertificates ? 2L : 0L);
    calls.setOption(curl, CURLOPT_WRITEFUNCTION, OnData);
    calls.setOption(curl, CURLOPT_WRITEDATA, &transfer);
    calls.setOption(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    calls.setOption(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress must be enabled for XFERINFOFUNCTION to be called at all.
    calls.setOption(curl, CURLOPT_NOPROGRESS, 0L);
    if (request.post) {
        calls.setOption(curl, CURLOPT_POST, 1L);
        calls.setOption(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        // With an explicit size, libcurl sends body.size() bytes rather than stopping at a
        // terminator.
        calls.setOption(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }

    CURLcode result = calls.perform(curl);
    outcome.ok = result == CURLE_OK;
    // cancelled can be true even when ok is true, if cancel was set after the transfer finished.
    outcome.cancelled = cancel.load(std::memory_order_acquire) || transfer.stopped;
    outcome.error = result;
    if (!outcome.ok) outcome.message = calls.describe(result);
    // The header list must outlive perform, so it is freed only now.
    calls.freeHeaders(headers);
    calls.cleanup(curl);
    return outcome;
}

// Percent-encodes each byte outside A-Z, a-z, 0-9, "-", ".", "_" and "~", so a space becomes %20,
// not +, and UTF-8 is encoded byte by byte: "a b/é" becomes a%20b%2F%C3%A9.
std::string FormEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high nibble comes first, so "/" (0x2F) becomes %2F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace platform
