// The structural checksum recorder and its MD5 stream.
#include "vantor/checksum.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.hpp"
#include "vantor/model.hpp"

namespace checksum_test_objects {

// An object kind that names itself in the record, found by argument-dependent lookup.
struct Named {
  std::string name;
};
std::string checksumObjectName(const Named* object) { return "named " + object->name; }

// Has no checksumObjectName of its own, so the record keeps an empty name for it.
struct Anonymous {};

}  // namespace checksum_test_objects

namespace {

using vantor_test::raisedId;
using vn::ChecksumMode;
using vn::ChecksumWidth;

// A description number the recorder knows. Its text is "C++ code mapping setting" and it takes no
// arguments: passing one raises an error.
constexpr int kMapping = 215;

using Items = std::function<void(vnChecksumInfoRec&)>;

// Runs the given additions on a fresh record, so two digests differ only through the items or the
// mode.
std::string digestOf(const Items& add, ChecksumMode mode = ChecksumMode::Digest) {
  vnChecksumInfoRec record(mode);
  add(record);
  return record.digest();
}

// MD5 of bytes computed here with OpenSSL alone.
std::string plainMd5(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  std::ostringstream hex;
  // Only the first `size` bytes of the buffer are filled, 16 for MD5. The width holds for one
  // output only and so is set again for each byte; the cast prints the byte as a number, not as a
  // character.
  for (const unsigned char byte : std::span(digest, size))
    hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(byte);
  return hex.str();
}

// Low byte first, whatever the machine's own order. For example, 80000 is 0x13880, so in 8 bytes
// it becomes 80 38 01 and five zero bytes. Bits above the given byte count are dropped.
std::string littleEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Two bytes per 16-bit unit, low byte first: U+00E9 becomes E9 00.
std::string wideBytes(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) out += littleEndian(unit, 2);
  return out;
}

TEST(ChecksumRecorder, DigestIsTheMd5OfTheFramedItems) {
  const std::u16string longText(40000, u'x');
  vnChecksumInfoRec record;
  record.addToChecksum(std::string("AB"), static_cast<const VNRootBD*>(nullptr), kMapping);
  record.addToChecksum(std::u16string(u"\u00e9"), static_cast<const VNRootBD*>(nullptr), kMapping);
  record.addToChecksum(std::string(), static_cast<const VNRootBD*>(nullptr), kMapping);
  record.addToChecksum(longText, static_cast<const VNRootBD*>(nullptr), kMapping);

  // Each item is framed by a width tag, 0x08 for 8-bit or 0x10 for 16-bit text, and its length in
  // bytes, not units. Two bytes hold a short length. For a long item they are FF FF and the real
  // length follows in eight: 40000 units make 80000 bytes. Neither the description nor the object
  // enters the stream.
  const std::string stream = std::string("\x08", 1) + littleEndian(2, 2) + "AB" +  //
                             "\x10" + littleEndian(2, 2) + wideBytes(u"\u00e9") +  //
                             std::string("\x08", 1) + littleEndian(0, 2) +         //
                             "\x10\xFF\xFF" + littleEndian(80000, 8) + wideBytes(longText);
  EXPECT_EQ(record.digest(), plainMd5(stream));
  EXPECT_EQ(record.digest().size(), 32u);
  EXPECT_EQ(record.itemCount(), 4u);
  EXPECT_EQ(record.longItemCount(), 1u);
}

TEST(ChecksumRecorder, SequencesThatRawBytesWouldConfuseDiffer) {
  const VNRootBD* none = nullptr;
  // Without the tags and lengths several of these would be the same bytes: "AB" then nothing, "A"
  // then "B", and "AB" alone. An empty item still adds its tag and a zero length, so it differs
  // from no item.
  const std::vector<std::pair<const char*, Items>> sequences = {
      {"class AB, namespace empty",
       [&](vnChecksumInfoRec& r) {
         r.addToChecksum(std::u16string(u"AB"), none, kMapping);
         r.addToChecksum(std::u16string(), none, kMapping);
       }},
      {"class A, namespace B",
       [&](vnChecksumInfoRec& r) {
         r.addToChecksum(std::u16string(u"A"), none, kMapping);
         r.addToChecksum(std::u16string(u"B"), none, kMapping);
       }},
      {"AB alone",
       [&](vnChecksumInfoRec& r) { r.addToChecksum(std::u16string(u"AB"), none, kMapping); }},
      {"nothing", [](vnChecksumInfoRec&) {}},
      {"one empty item", [&](vnChecksumInfoRec& r) { r.addToChecksum("", none, kMapping); }},
      // The bytes 'A' 'B' as one 16-bit unit, and as two 8-bit units.
      {"16-bit 0x4241", [&](vnChecksumInfoRec& r) { r.addToChecksum(u"\u4241", none, kMapping); }},
      {"8-bit AB", [&](vnChecksumInfoRec& r) { r.addToChecksum("AB", none, kMapping); }},
  };
  std::set<std::string> digests;
  for (const auto& [name, add] : sequences) {
    // insert() reports false when an earlier sequence already gave this digest.
    EXPECT_TRUE(digests.insert(digestOf(add)).second) << name << " shares a digest";
  }
}

TEST(ChecksumRecorder, LengthComesFromTheStringNotFromANul) {
  const VNRootBD* none = nullptr;
  // The explicit length of 3 carries the NUL and the letter after it into the string; built from
  // the bare literal, both strings would end at "A" and be equal.
  const std::string ab("A\0B", 3), ac("A\0C", 3);
  const std::u16string wideAb(u"A\0B", 3), wideAc(u"A\0C", 3);
  const auto one = [&](const auto& text) {
    return digestOf([&](vnChecksumInfoRec& r) { r.addToChecksum(text, none, kMapping); });
  };
  EXPECT_NE(one(ab), one(ac));
  EXPECT_NE(one(ab), one(std::string("A")));
  EXPECT_NE(one(wideAb), one(wideAc));
  EXPECT_EQ(one(std::string_view(ab)), one(ab));
  // A bare pointer has no size: it ends at its first NUL.
  EXPECT_EQ(one(ab.c_str()), one(std::string("A")));
  EXPECT_EQ(one(wideAb.c_str()), one(std::u16string(u"A")));
  // A null pointer counts as an empty string.
  EXPECT_EQ(one(static_cast<const char*>(nullptr)), one(std::string()));
}

TEST(ChecksumRecorder, ItemsOver65534BytesTakeTheLongItemPath) {
  const VNRootBD* none = nullptr;
  struct Case {
    std::size_t units;
    bool wide;
    std::size_t longItems;
  };
  // The limit is in bytes: 32767 wide units are 65534 bytes and still short, 32768 are 65536 and
  // long. For 8-bit text 65535 is already long, because that length, FF FF, is the mark of a long
  // item.
  const Case cases[] = {{32767, true, 0}, {32768, true, 1}, {65534, false, 0}, {65535, false, 1}};
  for (const Case& c : cases) {
    // Information mode, because Digest mode keeps no items to look at.
    vnChecksumInfoRec record(ChecksumMode::Information);
    if (c.wide) {
      record.addToChecksum(std::u16string(c.units, u'w'), none, kMapping);
    } else {
      record.addToChecksum(std::string(c.units, 'n'), none, kMapping);
    }
    EXPECT_EQ(record.longItemCount(), c.longItems) << c.units << (c.wide ? " 16-bit" : " 8-bit");
    EXPECT_EQ(record.items().at(0).isLong, c.longItems == 1);
    EXPECT_EQ(record.items().at(0).length, c.units * (c.wide ? 2 : 1));
  }
}

TEST(ChecksumRecorder, LongItemsDependOnTheirWholeContent) {
  const VNRootBD* none = nullptr;
  std::u16string text(50000, u'a');
  const auto digest = [&] {
    return digestOf([&](vnChecksumInfoRec& r) { r.addToChecksum(text, none, kMapping); });
  };
  const std::string initial = digest();
  // The first unit, the one at byte offset 65534, where a short item's content would have to end,
  // and the last unit.
  for (std::size_t at : {std::size_t{0}, std::size_t{32767}, std::size_t{49999}}) {
    text[at] = u'b';
    EXPECT_NE(digest(), initial) << "a change at unit " << at;
    // Puts the text back, so the next round differs from the initial text in one place only.
    text[at] = u'a';
  }
  EXPECT_EQ(digest(), initial);
}

TEST(ChecksumRecorder, EveryModeGivesTheSameDigest) {
  const VNRootBD model(u"controller");
  const Items add = [&](vnChecksumInfoRec& r) {
    r.addToChecksum(std::u16string(u"Torque\tController"), &model, kMapping);
    r.addToChecksum(std::string("y = f(x)"), &model, kMapping);
  };
  const std::string digest = digestOf(add);
  for (ChecksumMode mode : {ChecksumMode::Information, ChecksumMode::Print, ChecksumMode::Save}) {
    EXPECT_EQ(digestOf(add, mode), digest) << static_cast<int>(mode);
  }
}

TEST(ChecksumRecorder, ModesKeepWhatTheyPromise) {
  const VNRootBD model(u"controller");
  const auto record = [&](ChecksumMode mode) {
    auto made = std::make_unique<vnChecksumInfoRec>(mode);
    made->addToChecksum(std::u16string(u"Torque\tController"), &model, kMapping);
    made->addToChecksum(std::string("y = f(x)"), &model, kMapping);
    return made;
  };

  // Digest mode counts the items but keeps nothing about them.
  const auto digestOnly = record(ChecksumMode::Digest);
  EXPECT_TRUE(digestOnly->items().empty());
  EXPECT_TRUE(digestOnly->printout().empty());
  EXPECT_EQ(digestOnly->itemCount(), 2u);

  const auto information = record(ChecksumMode::Information);
  ASSERT_EQ(information->items().size(), 2u);
  const vn::ChecksumItem& first = information->items()[0];
  EXPECT_EQ(first.descriptionNumber, kMapping);
  EXPECT_EQ(first.description, "C++ code mapping setting");
  EXPECT_EQ(first.object, "controller");
  EXPECT_EQ(first.width, ChecksumWidth::Wide);
  // Bytes again: 17 units of two bytes each.
  EXPECT_EQ(first.length, 34u);
  EXPECT_TRUE(first.bytes.empty());
  EXPECT_TRUE(information->printout().empty());

  // The columns are description, object, width in bits and value. They are separated by tabs, so
  // the tab inside the value is printed as an escape and cannot pass for a column.
  EXPECT_EQ(record(ChecksumMode::Print)->printout(),
            "C++ code mapping setting\tcontroller\t16\tTorque\\tController\n"
            "C++ code mapping setting\tcontroller\t8\ty = f(x)\n");

  const auto saved = record(ChecksumMode::Save);
  ASSERT_EQ(saved->items().size(), 2u);
  // Save mode keeps the raw bytes, low byte first as they enter the digest; the escapes appear
  // only in displayValue().
  EXPECT_EQ(saved->items()[0].bytes, wideBytes(u"Torque\tController"));
  EXPECT_EQ(saved->items()[0].displayValue(), "Torque\\tController");
  EXPECT_EQ(saved->items()[1].width, ChecksumWidth::Narrow);
  EXPECT_EQ(saved->items()[1].displayValue(), "y = f(x)");
  EXPECT_TRUE(saved->printout().empty());
}

TEST(ChecksumRecorder, SavedValuesReadAsOneLineOfValidText) {
  struct Case {
    const char* what;
    std::string narrow;
    std::u16string wide;
    std::string shown;
  };
  const Case cases[] = {
      {"backslash and line breaks", "a\\b\nc\r", {}, "a\\\\b\\nc\\r"},
      {"NUL and DEL", std::string("\0\x7F", 2), {}, "\\x00\\x7F"},
      {"UTF-8 kept", "d\xC3\xA9j\xC3\xA0", {}, "d\xC3\xA9j\xC3\xA0"},
      {"bytes that are no UTF-8", "a\xFF\xC3", {}, "a\\xFF\\xC3"},
      {"16-bit text", {}, u"d\u00e9j\u00e0", "d\xC3\xA9j\xC3\xA0"},
      {"surrogate pair", {}, u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"unpaired surrogates", {}, std::u16string{u'a', 0xD800, u'b', 0xDC00}, "a\\uD800b\\uDC00"},
      {"16-bit control", {}, std::u16string{u'\t', 0x01}, "\\t\\x01"},
  };
  for (const Case& c : cases) {
    vnChecksumInfoRec record(ChecksumMode::Save);
    // An empty wide text marks a case for the 8-bit overload.
    if (c.wide.empty()) {
      record.addToChecksum(c.narrow, static_cast<const VNRootBD*>(nullptr), kMapping);
    } else {
      record.addToChecksum(c.wide, static_cast<const VNRootBD*>(nullptr), kMapping);
    }
    EXPECT_EQ(record.items().at(0).displayValue(), c.shown) << c.what;
  }
}

TEST(ChecksumRecorder, ObjectsAreNamedByTheirOwnOverload) {
  const checksum_test_objects::Named named{"thing"};
  const checksum_test_objects::Anonymous anonymous;
  // Object names are reported in UTF-8: the one unit 0x00FC comes out as the bytes C3 BC.
  const VNRootBD model(u"m\u00fcnchen");
  vnChecksumInfoRec record(ChecksumMode::Information);
  record.addToChecksum("a", &named, kMapping);
  record.addToChecksum("b", &anonymous, kMapping);
  record.addToChecksum("c", &model, kMapping);
  record.addToChecksum("d", static_cast<const VNRootBD*>(nullptr), kMapping);
  ASSERT_EQ(record.items().size(), 4u);
  EXPECT_EQ(record.items()[0].object, "named thing");
  EXPECT_EQ(record.items()[1].object, "");
  EXPECT_EQ(record.items()[2].object, "m\xC3\xBCnchen");
  EXPECT_EQ(record.items()[3].object, "");
}

TEST(ChecksumRecorder, UnknownDescriptionsAddNothing) {
  const VNRootBD* none = nullptr;
  const std::string empty = vnChecksumInfoRec().digest();
  for (ChecksumMode mode : {ChecksumMode::Digest, ChecksumMode::Save}) {
    vnChecksumInfoRec record(mode);
    // The error must come before anything reaches the stream or the item list; otherwise the
    // digest below would no longer be that of an empty record.
    EXPECT_EQ(raisedId([&] { record.addToChecksum("x", none, 999); }),
              "vantor:checksum:UnknownDescription");
    EXPECT_EQ(raisedId([&] { record.addToChecksum("x", none, kMapping, 1); }),
              "vantor:checksum:DescriptionArguments");
    EXPECT_EQ(record.itemCount(), 0u);
    EXPECT_TRUE(record.items().empty());
    EXPECT_EQ(record.digest(), empty);
  }
  // The MD5 of no bytes: a fresh record puts nothing of its own into the stream.
  EXPECT_EQ(empty, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(ChecksumRecorder, DigestCanBeReadWhileItemsAreStillAdded) {
  const VNRootBD* none = nullptr;
  vnChecksumInfoRec growing;
  growing.addToChecksum("a", none, kMapping);
  const std::string afterOne = growing.digest();
  // Reading must not close the stream: a second read gives the same digest, and "b" added
  // afterwards counts as if nothing had been read.
  EXPECT_EQ(growing.digest(), afterOne);
  growing.addToChecksum("b", none, kMapping);
  EXPECT_EQ(growing.digest(), digestOf([&](vnChecksumInfoRec& r) {
              r.addToChecksum("a", none, kMapping);
              r.addToChecksum("b", none, kMapping);
            }));
  EXPECT_NE(growing.digest(), afterOne);
}

// Enough items of every short length, some long ones among them, that the stream fills many
// batches of MD5 blocks: added one by one or as runs, read midway or at the end, the digest is
// the MD5 of the framed stream.
TEST(ChecksumRecorder, ManyItemsAddedOneByOneOrAsRunsGiveTheDigestOfTheirStream) {
  const VNRootBD* none = nullptr;
  std::vector<std::string> texts;
  // Lengths run from 0 to 300 over and over, and the letter changes from item to item, so a lost,
  // doubled or swapped item shows in the digest.
  for (std::size_t i = 0; i < 3000; ++i) texts.push_back(std::string(i % 301, char('a' + i % 26)));
  // Three long items of 70007, 71500 and 72999 bytes. The first two fall into the first run below,
  // the third into the last.
  for (const std::size_t at : {7, 1500, 2999}) texts[at] = std::string(70000 + at, 'L');
  // The views point into texts, which must not change from here on.
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  std::string stream;
  std::string midway;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::size_t length = texts[i].size();
    stream += '\x08';
    stream += length > 65534 ? "\xFF\xFF" + littleEndian(length, 8) : littleEndian(length, 2);
    stream += texts[i];
    // The stream after the first 2000 items, to compare with the record read between its runs.
    if (i == 1999) midway = plainMd5(stream);
  }

  vnChecksumInfoRec oneByOne;
  for (const std::string& text : texts) oneByOne.addToChecksum(text, none, kMapping);
  vnChecksumInfoRec inRuns;
  const std::span<const std::string_view> all(views);
  inRuns.addTextsToChecksum(all.first(2000), none, kMapping);
  EXPECT_EQ(inRuns.digest(), midway);
  // An empty run must leave both the stream and the counts as they are.
  inRuns.addTextsToChecksum(all.subspan(2000, 0), none, kMapping);
  inRuns.addTextsToChecksum(all.subspan(2000), none, kMapping);
  vnChecksumInfoRec saved(ChecksumMode::Save);
  saved.addTextsToChecksum(all, none, kMapping);

  for (const vnChecksumInfoRec* record : {&oneByOne, &inRuns, &saved}) {
    EXPECT_EQ(record->digest(), plainMd5(stream));
    EXPECT_EQ(record->itemCount(), texts.size());
    EXPECT_EQ(record->longItemCount(), 3u);
  }
  ASSERT_EQ(saved.items().size(), texts.size());
  EXPECT_EQ(saved.items()[1500].bytes, texts[1500]);
  EXPECT_TRUE(saved.items()[1500].isLong);
}

// A copy taken with bytes not yet fed to MD5 goes on from the same stream as the original.
TEST(ChecksumRecorder, ACopyGoesOnFromTheSameStream) {
  const VNRootBD* none = nullptr;
  // The 500 items have lengths 0 to 39 and take 9550 bytes, plus 3 bytes of framing each: 11050 in
  // all. That is 42 bytes past the last whole MD5 block of 64, so the copy is taken in the middle
  // of a block.
  const auto addSome = [&](vnChecksumInfoRec& record, char letter) {
    for (std::size_t i = 0; i < 500; ++i)
      record.addToChecksum(std::string(i % 40, letter), none, kMapping);
  };
  vnChecksumInfoRec original(ChecksumMode::Information);
  addSome(original, 'a');
  vnChecksumInfoRec copy(original);
  EXPECT_EQ(copy.digest(), original.digest());
  addSome(original, 'b');
  addSome(copy, 'b');
  EXPECT_EQ(copy.digest(), original.digest());
  addSome(copy, 'c');
  EXPECT_NE(copy.digest(), original.digest());
  // The copy must equal a record that received all three letters itself, so the part taken over
  // from the original is complete.
  EXPECT_EQ(copy.digest(), digestOf([&](vnChecksumInfoRec& r) {
              for (const char letter : {'a', 'b', 'c'}) addSome(r, letter);
            }));
  EXPECT_EQ(copy.itemCount(), 1500u);
  EXPECT_EQ(copy.items().size(), 1500u);
  // The 500 items with 'c' went to the copy alone: the two records share no item list.
  EXPECT_EQ(original.items().size(), 1000u);
}

TEST(ChecksumRecorder, ARunOfAnUnknownDescriptionAddsNothing) {
  const VNRootBD* none = nullptr;
  const std::vector<std::string_view> texts = {"a", "b"};
  for (ChecksumMode mode : {ChecksumMode::Digest, ChecksumMode::Save}) {
    vnChecksumInfoRec record(mode);
    // The description is checked for the run as a whole, so not even its first text is entered.
    EXPECT_EQ(raisedId([&] { record.addTextsToChecksum(texts, none, 999); }),
              "vantor:checksum:UnknownDescription");
    EXPECT_EQ(record.itemCount(), 0u);
    EXPECT_TRUE(record.items().empty());
    EXPECT_EQ(record.digest(), vnChecksumInfoRec().digest());
  }
}

TEST(Md5, MatchesOpenSslAcrossPiecesAndCopies) {
  ut_md5ChecksumRec md5;
  md5.addn("hello ", 6);
  // Taken between the two pieces: "world" goes into md5 only, and the branch still gives the
  // digest of "hello ".
  const ut_md5ChecksumRec branch(md5);
  md5.addn("world", 5);
  EXPECT_EQ(md5.hexDigest(), plainMd5("hello world"));
  EXPECT_EQ(branch.hexDigest(), plainMd5("hello "));
  EXPECT_EQ(ut_md5ChecksumRec::hexDigestOf("hello world"), plainMd5("hello world"));
}

}  // namespace
