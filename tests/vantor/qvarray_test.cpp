/*
 * Exercises qvArray, the value type that holds numbers, text, cells, structs and object arrays.
 * Values are made by its factory functions and then read back through accessors, which either
 * convert or raise a diagnostic with a fixed id. The tests cover shape and class names, both text
 * widths, numeric conversion, cell and field access, and null or heterogeneous object arrays.
 */
#include "vantor/qvarray.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "test_support.hpp"

namespace {

using vantor_test::raisedId;

TEST(QvArray, ValuesKnowTheirTypeShapeAndClass) {
  struct Case {
    qvArray value;
    qvArray::Type type;
    std::size_t rows, cols;
    std::string className;
  };
  // Empty values have their own rules: a default value has the type Empty but the class "double",
  // and an empty text is 0 by 0, not 1 by 0.
  const Case cases[] = {
      {qvArray(), qvArray::Type::Empty, 0, 0, "double"},
      {qvArray::scalar(2.5), qvArray::Type::Double, 1, 1, "double"},
      {qvArray::logical(true), qvArray::Type::Logical, 1, 1, "logical"},
      {qvArray::int32(-3), qvArray::Type::Int32, 1, 1, "int32"},
      {qvArray::uint32(3), qvArray::Type::UInt32, 1, 1, "uint32"},
      {qvArray::text("abc"), qvArray::Type::Char, 1, 3, "char"},
      {qvArray::text(""), qvArray::Type::Char, 0, 0, "char"},
      {qvArray::cell(2, 3), qvArray::Type::Cell, 2, 3, "cell"},
      {qvArray::structure({"A", "B"}), qvArray::Type::Struct, 1, 1, "struct"},
      {qvArray::objects("Pkg.Thing", 1, 4), qvArray::Type::Object, 1, 4, "Pkg.Thing"},
      {qvArray::doubles(2, 2, {1, 2, 3, 4}), qvArray::Type::Double, 2, 2, "double"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    EXPECT_EQ(c.value.type(), c.type);
    EXPECT_EQ(c.value.rows(), c.rows);
    EXPECT_EQ(c.value.cols(), c.cols);
    EXPECT_EQ(c.value.className(), c.className);
  }
}

TEST(QvArray, TextRoundTripsThroughBothWidths) {
  // The literal is split after 9F because the following "e" is a hex digit and would be read as
  // part of the escape.
  const std::string narrow =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC";  // "Grüße €"
  const qvArray value = qvArray::text(narrow);
  // The text takes eleven bytes in UTF-8 and seven units in UTF-16, so a conversion that copied
  // units one by one would show up here.
  EXPECT_EQ(value.toUtf16(), u"Gr\u00fc\u00dfe \u20ac");
  EXPECT_EQ(value.toUtf8(), narrow);
  EXPECT_TRUE(value.isText());
  EXPECT_EQ(qvArray::text(u"x").toUtf8(), "x");
  EXPECT_EQ(qvArray().toUtf8(), "");
}

TEST(QvArray, InvalidUtf8IsRefused) {
  // C3 announces a second byte, and the text ends before it.
  EXPECT_EQ(raisedId([] { qvArray::text(std::string_view("a\xC3")); }), "vantor:text:InvalidUTF8");
}

TEST(QvArray, ConversionsOfAnotherKindRaiseWrongTypeNamingBothClasses) {
  try {
    (void)qvArray::text("x").toDouble();
    FAIL() << "no error";
  } catch (const vn::IException& error) {
    const auto& item = error.diagnostic().front();
    EXPECT_EQ(item.id(), "vantor:qv:WrongType");
    // The arguments are the kind that was asked for, then the class of the actual value.
    EXPECT_EQ(item.args, (std::vector<std::string>{"double scalar", "char"}));
  }
  // Shape counts as well as class: two doubles are no scalar, although each element alone would
  // convert.
  const std::function<void()> wrong[] = {
      [] { (void)qvArray::scalar(1).toUtf16(); },
      [] {
        (void)qvArray::doubles(1, 2, {1, 2}).toDouble();
      },
      [] { (void)qvArray::cell(1, 1).toLogical(); },
      [] { (void)qvArray::text("a").toDoubles(); },
      [] { (void)qvArray::scalar(1).cellAt(0); },
      [] { (void)qvArray::cell(1, 1).fieldNames(); },
      [] { (void)qvArray::structure({}).objectClass(); },
      [] {
        (void)qvArray::doubles(2, 1, {1, 2}).objectRef(0);
      },
  };
  for (const auto& action : wrong) EXPECT_EQ(raisedId(action), "vantor:qv:WrongType");
}

TEST(QvArray, NumericConversions) {
  EXPECT_EQ(qvArray::int32(-7).toDouble(), -7.0);
  EXPECT_TRUE(qvArray::logical(true).toLogical());
  EXPECT_FALSE(qvArray::scalar(0).toLogical());
  EXPECT_EQ(qvArray::doubles(1, 3, {1, 2, 3}).toDoubles(), (std::vector<double>{1, 2, 3}));
  // A 2-by-2 array needs four values, and one is neither repeated nor padded.
  EXPECT_EQ(raisedId([] { qvArray::doubles(2, 2, {1}); }), "vantor:qv:SizeMismatch");
}

TEST(QvArray, CellsAndTextVectors) {
  const qvArray texts = qvArray::textVector({u"a", u"bc"});
  EXPECT_EQ(texts.type(), qvArray::Type::Cell);
  EXPECT_EQ(texts.cols(), 2u);
  EXPECT_EQ(texts.cellAt(1).toUtf16(), u"bc");
  EXPECT_EQ(texts.toTextVector(), (std::vector<std::u16string>{u"a", u"bc"}));
  // A single text is accepted as a list of one, so callers may pass either form.
  EXPECT_EQ(qvArray::text("one").toTextVector(), std::vector<std::u16string>{u"one"});
  EXPECT_TRUE(qvArray::textVector({}).toTextVector().empty());

  // cellAt gives a reference that can be assigned. One element that is not text makes the whole
  // conversion fail, and since indexes start at 0, index 2 is the first one past the end.
  qvArray mixed = qvArray::cell(1, 2);
  mixed.cellAt(0) = qvArray::text("a");
  mixed.cellAt(1) = qvArray::scalar(1);
  EXPECT_EQ(raisedId([&] { (void)mixed.toTextVector(); }), "vantor:qv:WrongType");
  EXPECT_EQ(raisedId([&] { (void)mixed.cellAt(2); }), "vantor:qv:IndexOutOfRange");
}

TEST(QvArray, StructFieldsKeepTheirOrder) {
  qvArray s = qvArray::structure({"First", "Second"});
  // Setting a declared field keeps its place, while an unknown name is added at the end. First is
  // never set and reads as empty, which differs from Fourth, which does not exist and raises an
  // error.
  s.setField("Second", qvArray::scalar(2));
  s.setField("Third", qvArray::text("3"));
  EXPECT_EQ(s.fieldNames(), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_TRUE(s.field("First").isEmpty());
  EXPECT_EQ(s.field("Second").toDouble(), 2.0);
  EXPECT_TRUE(s.hasField("Third"));
  EXPECT_FALSE(s.hasField("Fourth"));
  EXPECT_EQ(raisedId([&] { (void)s.field("Fourth"); }), "vantor:qv:UnknownField");
  EXPECT_EQ(raisedId([] { qvArray::structure({"A", "A"}); }), "vantor:qv:DuplicateField");
}

TEST(QvArray, ObjectArraysStartNullAndCanBeMarkedHeterogeneous) {
  qvArray array = qvArray::objects("Pkg.Thing", 1, 2);
  // A new slot can be inspected through objectRef, which reports null, while objectAt needs a real
  // object and raises.
  EXPECT_TRUE(array.objectRef(1).isNull());
  EXPECT_EQ(raisedId([&] { (void)array.objectAt(0); }), "vantor:mi:InvalidObject");
  EXPECT_FALSE(array.isHeterogeneous());
  omSetClassOfHeterogeneousArray(array);
  EXPECT_TRUE(array.isHeterogeneous());

  // Marking something other than an object array fails and must leave the value unmarked.
  qvArray notObjects = qvArray::scalar(1);
  EXPECT_EQ(raisedId([&] { omSetClassOfHeterogeneousArray(notObjects); }), "vantor:qv:WrongType");
  EXPECT_FALSE(notObjects.isHeterogeneous());
}

}  // namespace
