// MD5 through OpenSSL's incremental interface, for the structural checksum and the DDS
// data-model checksum alike.
#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "vantor/checksum.hpp"
#include "vantor/diagnostic.hpp"

namespace {

// Callers pass their own __LINE__, so the report points at the OpenSSL call that failed.
[[noreturn]] void md5Failed(int line) {
  gxlcg_assertion_failed("libvantor/checksum", line, "the MD5 digest failed in OpenSSL");
}

// Never returns null: a failed allocation raises the out-of-memory diagnostic instead.
EVP_MD_CTX* newContext() {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (!context) vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::outOfMemory());
  return context;
}

struct ContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using OwnedContext = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

}  // namespace

ut_md5ChecksumRec::ut_md5ChecksumRec() {
  // The destructor does not run for an object whose constructor throws, so a local owner holds the
  // context until setup has succeeded.
  OwnedContext context(newContext());
  if (EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) md5Failed(__LINE__);
  context_ = context.release();
}

// Copies the running digest state, so both objects go on from the same bytes and can then be fed
// independently.
ut_md5ChecksumRec::ut_md5ChecksumRec(const ut_md5ChecksumRec& other) {
  OwnedContext context(newContext());
  if (EVP_MD_CTX_copy_ex(context.get(), other.context_) != 1) md5Failed(__LINE__);
  context_ = context.release();
}

ut_md5ChecksumRec::~ut_md5ChecksumRec() { EVP_MD_CTX_free(context_); }

void ut_md5ChecksumRec::addn(const void* bytes, std::size_t length) {
  if (EVP_DigestUpdate(context_, bytes, length) != 1) md5Failed(__LINE__);
}

std::string ut_md5ChecksumRec::hexDigest() const {
  // Finishing uses up a context: finish a copy, so that this one can be fed on.
  const ut_md5ChecksumRec finishing(*this);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(finishing.context_, digest, &size) != 1) md5Failed(__LINE__);
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    // Two lowercase hex digits and the terminating null: byte 0x0A gives "0a", so MD5's 16 bytes
    // give 32 characters.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// One-shot form for bytes already in one piece; it equals feeding them through addn in several
// parts.
std::string ut_md5ChecksumRec::hexDigestOf(std::string_view bytes) {
  ut_md5ChecksumRec md5;
  md5.addn(bytes.data(), bytes.size());
  return md5.hexDigest();
}
