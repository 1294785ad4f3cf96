#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantor/export.hpp"

// The structural checksum of a model: a recorder that the code of a model's parts adds text
// items to, one MD5 stream of framed items, and, when asked, a readable record of what went
// in. docs/checksum.md describes the stream and the record.

struct evp_md_ctx_st;
class VNRootBD;

// MD5 of bytes fed piece by piece, through OpenSSL's incremental interface. Every MD5 of the
// host is computed here.
class VANTOR_API ut_md5ChecksumRec {
 public:
  ut_md5ChecksumRec();
  // Starts from the other's state; each is fed on independently.
  ut_md5ChecksumRec(const ut_md5ChecksumRec& other);
  ut_md5ChecksumRec& operator=(const ut_md5ChecksumRec&) = delete;
  ~ut_md5ChecksumRec();

  void addn(const void* bytes, std::size_t length);
  // The digest of everything fed so far, as 32 lowercase hexadecimal digits; feeding may go on.
  std::string hexDigest() const;
  static std::string hexDigestOf(std::string_view bytes);

 private:
  evp_md_ctx_st* context_;
};

namespace vn {

// What a recorder keeps besides the digest.
enum class ChecksumMode : std::int32_t {
  Digest,       // the digest only
  Information,  // also each item's description, object, width and length
  Print,        // as Information, and each item as one readable line of the printout
  Save,         // as Information, with each item's bytes kept
};

// The width of an item's code units: 8-bit (UTF-8) or 16-bit (UTF-16) text.
enum class ChecksumWidth : std::uint8_t { Narrow = 8, Wide = 16 };

// One item as a recorder keeps it outside the Digest mode.
struct VANTOR_API ChecksumItem {
  int descriptionNumber = 0;
  std::string description;
  std::string object;  // the name of the object the item belongs to; may be empty
  ChecksumWidth width = ChecksumWidth::Narrow;
  std::size_t length = 0;  // in bytes
  bool isLong = false;     // went through the long-item path
  std::string bytes;       // Save mode only: as fed, 16-bit units little-endian

  // The value as readable UTF-8 (Save mode): printable text as it is; "\\" for a backslash,
  // "\t", "\n", "\r", "\xHH" for other control characters and for bytes that are no UTF-8,
  // "\uHHHH" for an unpaired surrogate.
  std::string displayValue() const;
};

namespace detail {

// An item's code units as they are handed over.
struct ChecksumText {
  const void* units;
  std::size_t count;
  ChecksumWidth width;
  std::size_t byteLength() const { return count * (width == ChecksumWidth::Wide ? 2 : 1); }
};

// The length comes from the string's size, so an embedded NUL is part of the item; only a bare
// pointer ends at its first NUL. A null pointer is an empty item.
inline ChecksumText checksumText(std::string_view text) {
  return {text.data(), text.size(), ChecksumWidth::Narrow};
}
inline ChecksumText checksumText(std::u16string_view text) {
  return {text.data(), text.size(), ChecksumWidth::Wide};
}
inline ChecksumText checksumText(const char* text) {
  return checksumText(text ? std::string_view(text) : std::string_view());
}
inline ChecksumText checksumText(const char16_t* text) {
  return checksumText(text ? std::u16string_view(text) : std::u16string_view());
}

template <class Text>
concept ChecksumTextType = requires(const Text& text) {
  { checksumText(text) } -> std::same_as<ChecksumText>;
};

// The name of the object an item belongs to: `checksumObjectName(object)` found by
// argument-dependent lookup, so that each kind of object brings its own overload beside its
// class (for a global class such as the compiled model, a global function declared with it);
// objects without one are unnamed.
template <class Object>
std::string checksumObjectNameOf(const Object* object) {
  if constexpr (requires {
                  { checksumObjectName(object) } -> std::convertible_to<std::string>;
                }) {
    return checksumObjectName(object);
  } else {
    return {};
  }
}

}  // namespace detail
}  // namespace vn

// A model's name as the object of its items; "" for no model.
VANTOR_API std::string checksumObjectName(const VNRootBD* model);

// Collects a checksum. Each item is framed in the MD5 stream by its width and length, so that
// no two sequences of items share a stream: class "AB" with namespace "" differs from class "A"
// with namespace "B". Items longer than kLongItemThreshold bytes take the long-item path,
// whose frame carries a 64-bit length.
class VANTOR_API vnChecksumInfoRec {
 public:
  static constexpr std::size_t kLongItemThreshold = 65534;

  explicit vnChecksumInfoRec(vn::ChecksumMode mode = vn::ChecksumMode::Digest);
  // Starts from the other's items and stream; each is fed on independently.
  vnChecksumInfoRec(const vnChecksumInfoRec& other);
  vnChecksumInfoRec& operator=(const vnChecksumInfoRec&) = delete;
  ~vnChecksumInfoRec();

  vn::ChecksumMode mode() const { return mode_; }
  bool collectsInformation() const { return mode_ != vn::ChecksumMode::Digest; }
  bool prints() const { return mode_ == vn::ChecksumMode::Print; }
  bool saves() const { return mode_ == vn::ChecksumMode::Save; }

  // Adds one text item: an 8-bit text (std::string, std::string_view, const char*) as its UTF-8
  // bytes, a 16-bit text (std::u16string, std::u16string_view, const char16_t*) as its
  // little-endian code units. `object` names the item's object in the record (see
  // vn::detail::checksumObjectNameOf); `descriptionNumber` chooses its description text, which
  // takes the further arguments. An unknown description number, or the wrong number of
  // arguments for it, raises "vantor:checksum:UnknownDescription" /
  // "vantor:checksum:DescriptionArguments" and adds nothing.
  template <vn::detail::ChecksumTextType Text, class Object, class... Arguments>
  void addToChecksum(const Text& text, const Object* object, int descriptionNumber,
                     const Arguments&...) {
    const vn::detail::ChecksumText item = vn::detail::checksumText(text);
    if (collectsInformation()) {
      describeItem(item, descriptionNumber, getDescription(descriptionNumber, sizeof...(Arguments)),
                   vn::detail::checksumObjectNameOf(object));
    } else if (lastChecked_ != std::pair(descriptionNumber, sizeof...(Arguments))) {
      checkDescription(descriptionNumber, sizeof...(Arguments));
    }
    addItem(item);
  }

  // Adds each text of a run as one 8-bit item, as addToChecksum does them one by one; in the
  // Digest mode the run is framed in one loop.
  template <class Object>
  void addTextsToChecksum(std::span<const std::string_view> texts, const Object* object,
                          int descriptionNumber) {
    if (collectsInformation()) {
      for (const std::string_view text : texts) addToChecksum(text, object, descriptionNumber);
      return;
    }
    if (texts.empty()) return;
    if (lastChecked_ != std::pair(descriptionNumber, std::size_t{0}))
      checkDescription(descriptionNumber, 0);
    addNarrowItems(texts);
  }

  // The description text of a number, for an item added with `argumentCount` further
  // arguments; raises as addToChecksum says. No description takes arguments yet.
  std::string getDescription(int descriptionNumber, std::size_t argumentCount = 0) const;

  // The digest of the items added so far: 32 lowercase hexadecimal digits.
  std::string digest() const;
  std::size_t itemCount() const { return itemCount_; }
  std::size_t longItemCount() const { return longItemCount_; }
  // The items, oldest first (empty in Digest mode).
  const std::vector<vn::ChecksumItem>& items() const { return items_; }
  // Print mode: one line per item, "description<TAB>object<TAB>width<TAB>value", with the object
  // and the value escaped as ChecksumItem::displayValue says and the width "8" or "16".
  const std::string& printout() const { return printout_; }

 private:
  // Remembers the last number checked, as the items of a checksum mostly share one.
  void checkDescription(int descriptionNumber, std::size_t argumentCount);
  void describeItem(const vn::detail::ChecksumText& item, int descriptionNumber,
                    std::string description, std::string object);
  // Outside the Digest mode every item is kept; Print mode also writes it, Save mode also keeps
  // its bytes.
  void _printDescriptionAndObject(const vn::ChecksumItem& item);
  void _printValue(const vn::ChecksumItem& item, const vn::detail::ChecksumText& text);
  void _saveDescriptionAndObject(vn::ChecksumItem item);
  void _saveValue(const vn::detail::ChecksumText& text);
  // Feeds the item in its frame: width, 16-bit length, bytes; or, over kLongItemThreshold
  // bytes, on the long-item path: width, 0xFFFF, 64-bit length, bytes. Both count the items.
  void addItem(const vn::detail::ChecksumText& item);
  void addNarrowItems(std::span<const std::string_view> texts);
  void addLongItemToCheckSum(const vn::detail::ChecksumText& item);

  vn::ChecksumMode mode_;
  // The MD5 context and the framed bytes not yet fed to it.
  struct Stream;
  std::unique_ptr<Stream> stream_;
  std::size_t itemCount_ = 0;
  std::size_t longItemCount_ = 0;
  std::optional<std::pair<int, std::size_t>> lastChecked_;  // description number, arguments
  std::vector<vn::ChecksumItem> items_;
  std::string printout_;
};
