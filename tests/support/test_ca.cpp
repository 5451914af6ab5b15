/*
 * Creates a throwaway certificate authority and a localhost server certificate signed by it, and
 * keeps them as PEM files for the life of a TestCa. create makes the CA key and certificate first,
 * because the server certificate takes its issuer name, key identifier and signature from them,
 * then writes both certificates and the server key. The CA key is not written out. Failed OpenSSL
 * calls surface as exceptions through throw_openssl_error.
 */
#include "support/test_ca.h"

#include <openssl/pem.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <span>
#include <vector>

#include "support/openssl_handles.h"

namespace loopback {

namespace {

using detail::throw_openssl_error;

// In seconds around the moment of creation: valid from one hour before, so a peer with a slightly
// slow clock still accepts it, to 24 hours after.
constexpr long kValidBeforeNow = 60 * 60;
constexpr long kValidAfterNow = 24 * 60 * 60;

struct Extension {
  int nid;
  const char* value;
};

// pathlen:0 lets this CA sign end certificates but no further CA below it.
constexpr Extension kCaExtensions[] = {
    {NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
    {NID_key_usage, "critical,keyCertSign,cRLSign"},
    {NID_subject_key_identifier, "hash"},
};

constexpr Extension kServerExtensions[] = {
    {NID_basic_constraints, "critical,CA:FALSE"},
    {NID_key_usage, "critical,digitalSignature"},
    {NID_ext_key_usage, "serverAuth"},
    {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
    {NID_subject_key_identifier, "hash"},
    {NID_authority_key_identifier, "keyid:always"},
};

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    throw_openssl_error("RAND_bytes");
  }
  std::string hex;
  for (unsigned char byte : random) {
    // Room for two digits and the terminating zero; 0x0a becomes "0a", so 8 bytes give 16
    // characters.
    std::array<char, 3> digits;
    std::snprintf(digits.data(), digits.size(), "%02x", byte);
    hex += digits.data();
  }
  return hex;
}

detail::EvpPkeyPtr generate_key() {
  detail::EvpPkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key) throw_openssl_error("generating an EC P-256 key");
  return key;
}

void set_random_serial(X509* cert) {
  detail::BignumPtr serial(BN_new());
  // Odd and below 2^63: positive, never zero, and within the 20 octets a serial may take.
  if (!serial || BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ODD) != 1 ||
      BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)) == nullptr) {
    throw_openssl_error("setting a serial number");
  }
}

void set_common_name(X509* cert, const std::string& name) {
  X509_NAME* subject = X509_get_subject_name(cert);
  const auto* bytes = reinterpret_cast<const unsigned char*>(name.c_str());
  // The first -1 has OpenSSL measure the name up to its terminating zero; the second appends the
  // entry.
  if (X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, bytes, -1, -1, 0) != 1) {
    throw_openssl_error("setting the subject name");
  }
}

void add_extensions(X509* cert, X509* issuer, std::span<const Extension> extensions) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The "hash" and "keyid" values are computed from these certificates, so the subject's public
  // key must be set before its extensions are built.
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  for (const auto& [nid, value] : extensions) {
    detail::X509ExtensionPtr extension(X509V3_EXT_nconf_nid(nullptr, &context, nid, value));
    if (!extension || X509_add_ext(cert, extension.get(), -1) != 1) {
      throw_openssl_error(std::string("adding the extension ") + value);
    }
  }
}

// A v3 certificate for subject_key; with no issuer it is self-signed.
detail::X509Ptr make_certificate(const std::string& common_name, EVP_PKEY* subject_key,
                                 X509* issuer, EVP_PKEY* issuer_key,
                                 std::span<const Extension> extensions) {
  detail::X509Ptr cert(X509_new());
  if (!cert) throw_openssl_error("X509_new");
  X509* self = cert.get();
  if (X509_set_version(self, X509_VERSION_3) != 1 ||
      X509_gmtime_adj(X509_getm_notBefore(self), -kValidBeforeNow) == nullptr ||
      X509_gmtime_adj(X509_getm_notAfter(self), kValidAfterNow) == nullptr ||
      X509_set_pubkey(self, subject_key) != 1) {
    throw_openssl_error("filling in a certificate");
  }
  set_random_serial(self);
  set_common_name(self, common_name);
  // A self-signed certificate is its own issuer, so its subject name must already be set when it
  // is copied below.
  X509* signer = issuer != nullptr ? issuer : self;
  if (X509_set_issuer_name(self, X509_get_subject_name(signer)) != 1) {
    throw_openssl_error("setting the issuer name");
  }
  add_extensions(self, signer, extensions);
  // Signing comes last because the signature covers the fields set above. X509_sign returns the
  // signature's size, so 0 means failure.
  if (X509_sign(self, issuer_key, EVP_sha256()) == 0) throw_openssl_error("signing");
  return cert;
}

detail::BioPtr open_for_writing(const std::filesystem::path& file) {
  detail::BioPtr bio(BIO_new_file(file.c_str(), "w"));
  if (!bio) throw_openssl_error("creating " + file.string());
  return bio;
}

void write_certificate(const std::filesystem::path& file, X509* cert) {
  // The temporary handle lives to the end of the condition, so the file stays open during the
  // write and is closed right after it.
  if (PEM_write_bio_X509(open_for_writing(file).get(), cert) != 1) {
    throw_openssl_error("writing " + file.string());
  }
}

void write_key(const std::filesystem::path& file, EVP_PKEY* key) {
  auto bio = open_for_writing(file);
  // No cipher is given, so the key is written unencrypted and loads without a passphrase.
  if (PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw_openssl_error("writing " + file.string());
  }
}

}  // namespace

TestCa::TestCa(const std::filesystem::path& dir, const std::string& tag)
    : ca_file_(dir / ("test-ca-" + tag + ".pem")),
      server_cert_file_(dir / ("test-ca-" + tag + "-server.pem")),
      server_key_file_(dir / ("test-ca-" + tag + "-server.key")) {}

TestCa::~TestCa() {
  std::error_code ignored;
  for (const auto& file : {ca_file_, server_cert_file_, server_key_file_}) {
    // The error_code overload keeps a missing file or a failed removal from throwing out of the
    // destructor.
    std::filesystem::remove(file, ignored);
  }
}

std::unique_ptr<TestCa> TestCa::create(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string tag = random_hex(8);
  // Made before any file is written: if a later step throws, the TestCa destructor removes
  // whatever was already created.
  std::unique_ptr<TestCa> ca(new TestCa(dir, tag));

  auto ca_key = generate_key();
  auto ca_cert = make_certificate("Loopback Test CA " + tag, ca_key.get(), nullptr, ca_key.get(),
                                  kCaExtensions);
  auto server_key = generate_key();
  auto server_cert = make_certificate("localhost", server_key.get(), ca_cert.get(), ca_key.get(),
                                      kServerExtensions);

  write_certificate(ca->ca_file_, ca_cert.get());
  write_certificate(ca->server_cert_file_, server_cert.get());
  write_key(ca->server_key_file_, server_key.get());
  return ca;
}

}  // namespace loopback
