#pragma once

// Feeding OpenSSL's MD5, inline for the recorder: a structural checksum feeds it twice per item.
#include <openssl/evp.h>

#include <cstddef>

#include "vantor/diagnostic.hpp"

namespace vn::detail {

[[noreturn]] inline void md5Failed(int line) {
  gxlcg_assertion_failed("libvantor/checksum", line, "the MD5 digest failed in OpenSSL");
}

inline void md5Update(EVP_MD_CTX* context, const void* bytes, std::size_t length) {
  if (EVP_DigestUpdate(context, bytes, length) != 1) md5Failed(__LINE__);
}

}  // namespace vn::detail
