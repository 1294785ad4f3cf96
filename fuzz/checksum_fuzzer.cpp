// Feeds the structural checksum recorder arbitrary items, 8-bit and 16-bit, short and long, and
// checks that every mode agrees on the digest and that the record holds what went in.
//
// The input is a sequence of items, each a head byte, a two-byte length and that many bytes of
// content: bit 0 of the head chooses 16-bit units. The last item, when its head is 0xB6 or
// 0xB7, is padded with spaces to the long-item threshold less one byte plus its content's
// length modulo 4 (one byte short of the threshold to two bytes past it), so that a short input
// reaches both sides of the long-item path. A long item costs as much as dozens of short runs
// (four records hash it, two print it), so few runs should have one: the marker is none of the
// fuzzer's favourite bytes, most mutations of an input with one put bytes after it, and the
// padding, always the same, gives the fuzzer no new coverage to chase.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <vantor/checksum.hpp>
#include <vantor/text.hpp>

#include "FuzzSupport.hpp"

namespace {

using fuzz::check;

struct Item {
  bool wide;
  std::string narrow;
  std::u16string units;
};

constexpr std::uint8_t kPaddingMarker = 0xB6;

// The length a padded item takes: its content's length says where beside the threshold.
std::size_t paddedLength(std::size_t contentLength) {
  return vnChecksumInfoRec::kLongItemThreshold - 1 + contentLength % 4;
}

Item itemOf(bool wide, const std::string& bytes) {
  Item item{wide, {}, {}};
  if (!wide) {
    item.narrow = bytes;
    return item;
  }
  item.units.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < item.units.size(); ++i) {
    item.units[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                          static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return item;
}

// Spaces after the content up to `bytes` bytes (16-bit units: up to half as many).
Item paddedTo(Item item, std::size_t bytes) {
  if (item.wide) {
    item.units.resize(std::max(bytes / 2, item.units.size()), u' ');
  } else {
    item.narrow.resize(std::max(bytes, item.narrow.size()), ' ');
  }
  return item;
}

std::vector<Item> itemsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<Item> items;
  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint8_t head = data[at];
    const std::size_t length =
        std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    const std::string content(reinterpret_cast<const char*>(data + at + 3), length);
    at += 3 + length;
    Item item = itemOf((head & 1) != 0, content);
    const bool last = at + 3 > size;
    items.push_back(last && (head & 0xFE) == kPaddingMarker
                        ? paddedTo(std::move(item), paddedLength(length))
                        : std::move(item));
  }
  return items;
}

void addAll(vnChecksumInfoRec& record, const std::vector<Item>& items) {
  const VNRootBD* none = nullptr;
  for (const Item& item : items) {
    if (item.wide) {
      record.addToChecksum(item.units, none, 215);
    } else {
      record.addToChecksum(item.narrow, none, 215);
    }
  }
}

std::string streamBytes(const Item& item) {
  if (!item.wide) return item.narrow;
  std::string bytes(2 * item.units.size(), '\0');
  for (std::size_t i = 0; i < item.units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(item.units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(item.units[i] >> 8);
  }
  return bytes;
}

// One line of valid text: no byte below 0x20 stays unescaped.
bool isOneLineOfText(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return vn::isValidUtf8(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Item> items = itemsOf(data, size);
  vnChecksumInfoRec digestOnly, again;
  vnChecksumInfoRec printed(vn::ChecksumMode::Print), saved(vn::ChecksumMode::Save);
  for (vnChecksumInfoRec* record : {&digestOnly, &again, &printed, &saved}) addAll(*record, items);

  check(digestOnly.digest().size() == 32);
  check(again.digest() == digestOnly.digest());
  check(printed.digest() == digestOnly.digest());
  check(saved.digest() == digestOnly.digest());
  check(digestOnly.itemCount() == items.size());
  check(saved.items().size() == items.size());

  std::size_t longItems = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const vn::ChecksumItem& kept = saved.items()[i];
    const std::string bytes = streamBytes(items[i]);
    check(kept.bytes == bytes && kept.length == bytes.size());
    check(kept.isLong == (bytes.size() > vnChecksumInfoRec::kLongItemThreshold));
    check(isOneLineOfText(kept.displayValue()));
    longItems += kept.isLong;
  }
  check(digestOnly.longItemCount() == longItems);

  std::size_t lines = 0;
  for (char c : printed.printout()) lines += c == '\n';
  check(lines == items.size());
  return 0;
}
