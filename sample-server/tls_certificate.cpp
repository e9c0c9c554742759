#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

#include "sample-server/sample_server.h"

// The self-signed certificate of the https demo and of the tests that a
// client refuses a server it does not trust.

namespace sample {

namespace {

// Names 127.0.0.1 and "localhost" as the certificate's other names, so the
// one fault a client finds is the trust.
bool addLoopbackNames(X509* certificate) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    bool ok = names && X509_add_ext(certificate, names, -1) == 1;
    X509_EXTENSION_free(names);
    return ok;
}

// Makes `certificate` one for 127.0.0.1 valid for a day, signed with `key`.
bool fillCertificate(X509* certificate, EVP_PKEY* key) {
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate, name);
    return addLoopbackNames(certificate) && X509_sign(certificate, key, EVP_sha256()) > 0;
}

// Writes one PEM file with `write`; false when the file cannot be written.
template <typename Write>
bool writePem(const std::string& file, Write write) {
    FILE* out = std::fopen(file.c_str(), "w");
    bool ok = out && write(out) == 1;
    if (out) ok = std::fclose(out) == 0 && ok;
    return ok;
}

}  // namespace

bool writeSelfSignedCertificate(const std::string& certificateFile, const std::string& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool ok = key && certificate && fillCertificate(certificate, key) &&
              writePem(certificateFile, [&](FILE* out) { return PEM_write_X509(out, certificate); }) &&
              writePem(keyFile, [&](FILE* out) {
                  return PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
              });
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace sample
