/*
 * Runs a small HTTPS server on a loopback port with a certificate made afresh for each instance.
 * The constructor prepares the TLS context and the listener and then starts the thread; Serve
 * takes one client at a time, counts the completed handshake and sends a fixed answer. The context
 * is used by that thread, so it lives until the thread has been joined.
 */
#include "tests/engine/net/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

X509* SelfSigned(EVP_PKEY* key)
{
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to an hour from now, both in seconds relative to the current time.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same, so no authority stands behind the certificate and a client
    // has to be told to accept it.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients match the host against these names, and an address needs an IP entry of its own. The
    // certificate keeps a copy of the extension, so the original is freed.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1")) {
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
    }
    // The signature covers all the fields above, so it has to come last.
    X509_sign(cert, key, EVP_sha256());
    return cert;
}

} // namespace

TlsTestServer::TlsTestServer()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = key ? SelfSigned(key) : nullptr;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // The chain stops at the first failure, so a null key, certificate or context is not used. The
    // context holds its own references, which is why both objects can be freed right after, also
    // when they are null.
    bool ok = key && cert && ctx && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("TlsTestServer: cannot make the certificate");
    }
    _context = ctx;

    _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_listen < 0 || bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 8) != 0)
        throw std::runtime_error("TlsTestServer: cannot listen");
    socklen_t length = sizeof addr;
    getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &length);
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] { Serve(); });
}

TlsTestServer::~TlsTestServer()
{
    _stop = true;
    // Joined before the listener is closed and the context freed, since Serve uses both.
    _thread.join();
    close(_listen);
    SSL_CTX_free(static_cast<SSL_CTX*>(_context));
}

void TlsTestServer::Serve()
{
    while (!_stop) {
        pollfd p {_listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Limits each wait for data to two seconds, so a client that connects and stays silent
        // cannot hold up the loop and the join in the destructor.
        timeval limit {2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(_context));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            // Counted after the handshake has completed but before the answer, so a failed
            // handshake leaves the number unchanged.
            ++_handshakes;
            char buffer[4096];
            // The request is read but not looked at; every client gets the same answer.
            SSL_read(ssl, buffer, sizeof buffer);
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            // One less than the array size leaves out the closing zero byte, so the body is the
            // two bytes that Content-Length states.
            SSL_write(ssl, reply, sizeof reply - 1);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        // Freeing the SSL object does not close a descriptor set with SSL_set_fd, so it is closed
        // here.
        close(fd);
    }
}
