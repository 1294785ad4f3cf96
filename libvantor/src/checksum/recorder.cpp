// The structural checksum recorder: descriptions, frames and the readable record of items.
#include <utf8.h>

#include <bit>
#include <iterator>

#include "checksum/md5update.hpp"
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

// The head of an item's frame, fed before its bytes: the width, then the length in bytes,
// little-endian, in two bytes; or, on the long-item path, 0xFFFF (no short length is that
// large) and the length in eight bytes.
template <std::size_t LengthBytes>
struct FrameHead {
  static constexpr bool kLong = LengthBytes == 8;
  unsigned char bytes[1 + (kLong ? 2 : 0) + LengthBytes];

  explicit FrameHead(const ChecksumText& item) {
    std::size_t at = 0;
    bytes[at++] = static_cast<unsigned char>(item.width);
    if (kLong) {
      bytes[at++] = 0xFF;
      bytes[at++] = 0xFF;
    }
    const std::uint64_t length = item.byteLength();
    for (std::size_t i = 0; i < LengthBytes; ++i)
      bytes[at++] = static_cast<unsigned char>(length >> (8 * i));
  }
};

// The item in its frame; short items are most of a checksum, so that nothing here is a call
// of its own.
template <std::size_t LengthBytes>
void feedFramed(EVP_MD_CTX* md5, const ChecksumText& item) {
  const FrameHead<LengthBytes> head(item);
  vn::detail::md5Update(md5, head.bytes, sizeof head.bytes);
  if (item.width == ChecksumWidth::Wide && std::endian::native != std::endian::little) {
    const std::string bytes = streamBytes(item);
    vn::detail::md5Update(md5, bytes.data(), bytes.size());
  } else {
    vn::detail::md5Update(md5, item.units, item.byteLength());
  }
}

}  // namespace

std::string checksumObjectName(const VNRootBD* model) {
  return model ? vn::utf16ToUtf8(model->getName()) : std::string();
}

std::string vn::ChecksumItem::displayValue() const { return readable(width, bytes); }

vnChecksumInfoRec::vnChecksumInfoRec(vn::ChecksumMode mode) : mode_(mode) {}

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
    feedFramed<2>(md5_.context_, item);
  }
  ++itemCount_;
}

void vnChecksumInfoRec::addLongItemToCheckSum(const ChecksumText& item) {
  feedFramed<8>(md5_.context_, item);
  ++longItemCount_;
}
