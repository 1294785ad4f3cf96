// The structural checksum recorder: descriptions, frames and the readable record of items.
#include <utf8.h>

#include <vantorsupport/blockbatch.hpp>

#include <bit>
#include <iterator>

#include "vantor/checksum.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

namespace {

using vn::ChecksumItem;
using vn::ChecksumWidth;
using vn::detail::ChecksumText;

struct Description {
  int number;
  const char* text;           // {0} to {9} stand for the arguments
  std::size_t argumentCount;  // each placeholder is below it
};

// Every description number that items are added under.
constexpr Description kDescriptions[] = {
    {215, "C++ code mapping setting", 0},
};

const Description& describedAs(int number, std::size_t argumentCount) {
  for (const Description& description : kDescriptions) {
    if (description.number != number) continue;
    if (description.argumentCount != argumentCount) {
      vnsvThrowIExceptionFromDiagnostic(
          vn::Diagnostic::create("vantor:checksum", "DescriptionArguments",
                                 {std::to_string(number), std::to_string(description.argumentCount),
                                  std::to_string(argumentCount)}));
    }
    return description;
  }
  vnsvThrowIExceptionFromDiagnostic(
      vn::Diagnostic::create("vantor:checksum", "UnknownDescription", {std::to_string(number)}));
}

// A record of control bytes escapes each one: no formatted print per byte.
void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// An ASCII character, escaped when it would not read as itself on one line.
void appendAscii(std::string& out, char c) {
  switch (c) {
    case '\\':
      out += "\\\\";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        appendHex(out, "\\x", static_cast<unsigned char>(c), 2);
      } else {
        out += c;
      }
  }
}

// A printable ASCII character other than the backslash reads as itself.
bool isPlainAscii(char32_t c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

// Where the run of plain ASCII from `at` ends: a run is copied whole, long items are mostly that.
std::size_t plainAsciiEnd(std::string_view bytes, std::size_t at) {
  while (at < bytes.size() && isPlainAscii(static_cast<unsigned char>(bytes[at]))) ++at;
  return at;
}

std::size_t nonAsciiEnd(std::string_view bytes, std::size_t at) {
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80) ++at;
  return at;
}

// Bytes of 0x80 and over: valid sequences stay, each byte of an invalid one is escaped. No
// sequence holds an ASCII byte, so such runs are judged apart from what surrounds them.
void appendNonAscii(std::string& out, std::string_view bytes) {
  auto next = bytes.begin();
  while (next != bytes.end()) {
    const auto invalid = utf8::find_invalid(next, bytes.end());
    out.append(next, invalid);
    next = invalid;
    if (invalid != bytes.end()) {
      appendHex(out, "\\x", static_cast<unsigned char>(*invalid), 2);
      ++next;
    }
  }
}

std::string readableNarrow(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t plainEnd = plainAsciiEnd(bytes, at);
    out.append(bytes.substr(at, plainEnd - at));
    at = plainEnd;
    if (at == bytes.size()) break;
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      appendAscii(out, bytes[at++]);
    } else {
      const std::size_t end = nonAsciiEnd(bytes, at);
      appendNonAscii(out, bytes.substr(at, end - at));
      at = end;
    }
  }
  return out;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// `bytes` holds little-endian 16-bit units.
std::string readableWide(std::string_view bytes) {
  const auto unitAt = [bytes](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  };
  const std::size_t count = bytes.size() / 2;
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = unitAt(i);
    if (isPlainAscii(unit)) {
      out += static_cast<char>(unit);
    } else if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(unitAt(i + 1))) {
      const char32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
      utf8::unchecked::append(codePoint, std::back_inserter(out));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      appendHex(out, "\\u", unit, 4);
    } else if (unit < 0x80) {
      appendAscii(out, static_cast<char>(unit));
    } else {
      utf8::unchecked::append(static_cast<char32_t>(unit), std::back_inserter(out));
    }
  }
  return out;
}

std::string readable(ChecksumWidth width, std::string_view bytes) {
  return width == ChecksumWidth::Wide ? readableWide(bytes) : readableNarrow(bytes);
}

// The item's bytes in the stream's order: 16-bit units little-endian whatever the machine.
std::string streamBytes(const ChecksumText& item) {
  const auto* data = static_cast<const char*>(item.units);
  if (item.width == ChecksumWidth::Narrow || std::endian::native == std::endian::little) {
    return std::string(data, item.byteLength());
  }
  std::string bytes;
  bytes.reserve(item.byteLength());
  for (const char16_t unit :
       std::u16string_view(static_cast<const char16_t*>(item.units), item.count)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// MD5 takes the stream in batches of whole 64-byte blocks: one call per batch, not two per item.
struct FeedMd5 {
  ut_md5ChecksumRec* md5;
  void operator()(const unsigned char* bytes, std::size_t length) const {
    md5->addn(bytes, length);
  }
};
using Md5Batch = vn::BlockBatch<FeedMd5, 64, 64>;

// Hands `feed` the item's bytes in the stream's order: where they lie, but for 16-bit units on a
// big-endian machine.
template <class Feed>
void withStreamBytes(const ChecksumText& item, Feed feed) {
  if (item.width == ChecksumWidth::Wide && std::endian::native != std::endian::little) {
    const std::string bytes = streamBytes(item);
    feed(bytes.data(), bytes.size());
  } else {
    feed(item.units, item.byteLength());
  }
}

// A short item in its frame: the width, then the length in bytes, little-endian, in two bytes,
// then the bytes. Short items are most of a checksum, so that nothing here is a call of its own.
void feedShortItem(Md5Batch& batch, const ChecksumText& item) {
  const std::uint64_t head = static_cast<std::uint64_t>(item.width) | item.byteLength() << 8;
  withStreamBytes(item, [&](const void* bytes, std::size_t length) {
    batch.appendHeaded<3>(head, bytes, length);
  });
}

// A long item in its frame: the width, 0xFFFF (no short length is that large), the length in
// eight bytes, then the bytes.
void feedLongItem(Md5Batch& batch, const ChecksumText& item) {
  batch.appendLittleEndian<3>(static_cast<std::uint64_t>(item.width) | 0xFFFF << 8);
  withStreamBytes(item, [&](const void* bytes, std::size_t length) {
    batch.appendHeaded<8>(length, bytes, length);
  });
}

}  // namespace

struct vnChecksumInfoRec::Stream {
  Stream() = default;
  // The other's MD5 state, and the bytes it has not fed yet as this one's own.
  Stream(const Stream& other) : md5(other.md5) {
    const std::span<const unsigned char> pending = other.batch.pending();
    batch.append(pending.data(), pending.size());
  }

  ut_md5ChecksumRec md5;
  Md5Batch batch{FeedMd5{&md5}};
};

std::string checksumObjectName(const VNRootBD* model) {
  return model ? vn::utf16ToUtf8(model->getName()) : std::string();
}

std::string vn::ChecksumItem::displayValue() const { return readable(width, bytes); }

vnChecksumInfoRec::vnChecksumInfoRec(vn::ChecksumMode mode)
    : mode_(mode), stream_(std::make_unique<Stream>()) {}

vnChecksumInfoRec::vnChecksumInfoRec(const vnChecksumInfoRec& other)
    : mode_(other.mode_),
      stream_(std::make_unique<Stream>(*other.stream_)),
      itemCount_(other.itemCount_),
      longItemCount_(other.longItemCount_),
      lastChecked_(other.lastChecked_),
      items_(other.items_),
      printout_(other.printout_) {}

vnChecksumInfoRec::~vnChecksumInfoRec() = default;

std::string vnChecksumInfoRec::digest() const {
  ut_md5ChecksumRec finishing(stream_->md5);
  const std::span<const unsigned char> pending = stream_->batch.pending();
  finishing.addn(pending.data(), pending.size());
  return finishing.hexDigest();
}

std::string vnChecksumInfoRec::getDescription(int descriptionNumber,
                                              std::size_t argumentCount) const {
  return describedAs(descriptionNumber, argumentCount).text;
}

void vnChecksumInfoRec::checkDescription(int descriptionNumber, std::size_t argumentCount) {
  describedAs(descriptionNumber, argumentCount);
  lastChecked_ = std::pair(descriptionNumber, argumentCount);
}

void vnChecksumInfoRec::describeItem(const ChecksumText& item, int descriptionNumber,
                                     std::string description, std::string object) {
  ChecksumItem record{.descriptionNumber = descriptionNumber,
                      .description = std::move(description),
                      .object = std::move(object),
                      .width = item.width,
                      .length = item.byteLength(),
                      .isLong = item.byteLength() > kLongItemThreshold,
                      .bytes = {}};
  if (prints()) {
    _printDescriptionAndObject(record);
    _printValue(record, item);
  }
  _saveDescriptionAndObject(std::move(record));
  if (saves()) _saveValue(item);
}

void vnChecksumInfoRec::_printDescriptionAndObject(const ChecksumItem& item) {
  printout_ += item.description + "\t" + readableNarrow(item.object) + "\t";
}

void vnChecksumInfoRec::_printValue(const ChecksumItem& item, const ChecksumText& text) {
  printout_ += std::to_string(static_cast<int>(item.width)) + "\t" +
               readable(item.width, streamBytes(text)) + "\n";
}

void vnChecksumInfoRec::_saveDescriptionAndObject(ChecksumItem item) {
  items_.push_back(std::move(item));
}

void vnChecksumInfoRec::_saveValue(const ChecksumText& text) {
  items_.back().bytes = streamBytes(text);
}

void vnChecksumInfoRec::addItem(const ChecksumText& item) {
  if (item.byteLength() > kLongItemThreshold) {
    addLongItemToCheckSum(item);
  } else {
    feedShortItem(stream_->batch, item);
  }
  ++itemCount_;
}

// One loop over the run, the short items' frames written in it.
void vnChecksumInfoRec::addNarrowItems(std::span<const std::string_view> texts) {
  Md5Batch& batch = stream_->batch;
  for (const std::string_view text : texts) {
    if (text.size() > kLongItemThreshold) {
      addLongItemToCheckSum(vn::detail::checksumText(text));
    } else {
      feedShortItem(batch, vn::detail::checksumText(text));
    }
  }
  itemCount_ += texts.size();
}

void vnChecksumInfoRec::addLongItemToCheckSum(const ChecksumText& item) {
  feedLongItem(stream_->batch, item);
  ++longItemCount_;
}
