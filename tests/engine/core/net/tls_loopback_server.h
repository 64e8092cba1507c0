// An HTTPS server on 127.0.0.1 for tests, with a self-signed certificate for "127.0.0.1" made when it
// starts: a client that verifies certificates must refuse it, a relaxed one reaches the fixed body.
// Each connection gets one answer; every wait is bounded. A request for "/old" may be sent elsewhere
// (RedirectOldTo).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

class TlsLoopbackServer {
public:
    // Each server makes its own P-256 key and certificate. The context keeps its own references to
    // both, so the local ones are freed straight after; SIGPIPE is ignored for the whole process,
    // not just this server.
    explicit TlsLoopbackServer(std::string body) : body_(std::move(body)) {
        signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test process
        context_ = SSL_CTX_new(TLS_server_method());
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* certificate = SelfSigned(key);
        SSL_CTX_use_certificate(context_, certificate);
        SSL_CTX_use_PrivateKey(context_, key);
        X509_free(certificate);
        EVP_PKEY_free(key);

        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address's port is left at zero, so the system picks a free port; getsockname then
        // reads it back into port_.
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 4);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread starts last because Serve reads listener_, context_ and port_, which must all
        // be set first.
        thread_ = std::thread([this] { Serve(); });
    }

    // Serve checks stop_ between 50 ms polls, so join waits at most for one poll or for the client
    // being answered, whose socket waits are limited to 5 s.
    ~TlsLoopbackServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
        SSL_CTX_free(context_);
    }

    std::string Url(const std::string& path = "/") const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Answers a request for "/old" with a redirect to location (set before the first request).
    void RedirectOldTo(std::string location) { oldLocation_ = std::move(location); }
    // Connections whose handshake completed.
    int Handshakes() const { return handshakes_; }

private:
    static X509* SelfSigned(EVP_PKEY* key) {
        X509* certificate = X509_new();
        // Version 2 is X.509 v3, which the subject-alternative-name extension needs.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // The certificate is valid from one hour before now to one hour after, so small clock
        // differences do not matter.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equals subject and the key signs its own certificate. No authority vouches for
        // it, so only a client that skips verification gets past the handshake.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX extensions;
        X509V3_set_ctx_nodb(&extensions);
        X509V3_set_ctx(&extensions, certificate, certificate, nullptr, nullptr, 0);
        // The IP entry matches the address clients connect to, so only the missing authority makes
        // a verifying client fail.
        X509_EXTENSION* altName = X509V3_EXT_conf_nid(nullptr, &extensions, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(certificate, altName, -1);
        X509_EXTENSION_free(altName);
        X509_sign(certificate, key, EVP_sha256());
        return certificate;
    }

    void Serve() {
        // idle counts empty 50 ms polls: 400 of them is about 20 s, and each answered client
        // resets it to zero.
        for (int idle = 0; !stop_ && idle < 400; ++idle) {  // gives up after about 20 s without a client
            pollfd entry{listener_, POLLIN, 0};
            if (poll(&entry, 1, 50) != 1) continue;
            int client = accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            // These limits bound SSL_accept, SSL_read and SSL_write when a client stalls.
            timeval limit{5, 0};
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            Answer(client);
            close(client);
            idle = 0;
        }
    }

    void Answer(int client) {
        SSL* tls = SSL_new(context_);
        SSL_set_fd(tls, client);
        // A failed handshake, such as a client refusing the certificate, is not counted.
        if (SSL_accept(tls) == 1) {
            ++handshakes_;
            std::string request;
            char buffer[4096];
            int got;
            // Reading stops at the end of the headers or when a read fails; any request body is
            // ignored.
            while (request.find("\r\n\r\n") == std::string::npos && (got = SSL_read(tls, buffer, sizeof buffer)) > 0)
                request.append(buffer, static_cast<size_t>(got));
            // The trailing space matches only the exact path: "GET /older" and "GET /old?x" get
            // the normal body.
            bool moved = !oldLocation_.empty() && request.compare(0, 9, "GET /old ") == 0;
            // Content-Length plus Connection: close lets the client find the end of the one answer
            // this connection gets.
            std::string answer = moved ? "HTTP/1.1 302 Found\r\nLocation: " + oldLocation_ +
                                             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                       : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                             "\r\nConnection: close\r\n\r\n" + body_;
            SSL_write(tls, answer.data(), static_cast<int>(answer.size()));
            SSL_shutdown(tls);
        }
        SSL_free(tls);
    }

    std::string body_;
    std::string oldLocation_;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    // This is atomic because the server thread increments it while the test thread reads it.
    std::atomic<int> handshakes_{0};
    std::thread thread_;
};
