// The saved form of mappings inside model files: written through the class system, read back
// through the registered factory and the classes' constructors.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScratchDirectory.hpp"
#include "test_support.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/feature.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/savedform.hpp"

namespace {

using vn::mi::HandleClass;

// Each name serves twice: SetUp registers the class under it and the object reports it as its
// type. The two have to agree, or a saved "class" would not lead back to its class.
constexpr const char* kMappingClass = "Saved.Mapping";
constexpr const char* kItemClass = "Saved.Item";
constexpr const char* kNoteClass = "Saved.Note";
constexpr const char* kKey = "SavedMapping";

class SavedMapping;

// A note that an item keeps a copy of; a note may take a copy of another's text.
class Note : public vn::mi::Handle {
 public:
  std::string getFullyQualifiedObexTypeName() const override { return kNoteClass; }
  std::string text;
  std::string copiedText;
};

// An item owns its note, a private copy, but not its owner: that pointer leads back to the mapping
// that holds the item and is never deleted from here.
class Item : public vn::mi::Handle {
 public:
  std::string getFullyQualifiedObexTypeName() const override { return kItemClass; }
  std::string label;
  SavedMapping* owner = nullptr;
  std::unique_ptr<Note> note;
};

// The mapping owns its items through raw pointers. An item therefore has to come from new and
// stand in the list once; a second entry would be deleted twice.
class SavedMapping : public vn::ModelMapping {
 public:
  ~SavedMapping() override {
    for (Item* item : items) delete item;
  }
  std::string getFullyQualifiedObexTypeName() const override { return kMappingClass; }
  std::string getMappingKey() const override { return kKey; }
  // Counted rather than flagged, so a test can tell one call per load from several.
  void postLoadFromMDLFile() override { ++reloads; }

  std::string name;
  double rate = 0.0;
  bool enabled = false;
  std::vector<std::u16string> tags;
  std::vector<Item*> items;
  int reloads = 0;
};

// A function-local static outlives the tests, which matters because the Enabled property keeps
// this object's address.
VnFeature& savedFeature() {
  static VnFeature feature("SavedMappingExtras", "test switch", "test", "test", 9, 1);
  return feature;
}

// Getters receive a const handle and setters a mutable one; dropping const lets one helper serve
// both. The cast is to a reference, so a handle of another class throws std::bad_cast instead of
// giving null.
template <class T>
T& as(const vn::mi::Handle& h) {
  return dynamic_cast<T&>(const_cast<vn::mi::Handle&>(h));
}

vn::mi::PropInfo property(const char* name, vn::mi::Getter get, vn::mi::Setter set) {
  return {.name = name, .getter = std::move(get), .setter = std::move(set)};
}

// Marks a property whose setter appends instead of replacing. Setting the same object twice would
// put it in the list twice, which is why a file that lists one twice has to be refused.
vn::mi::PropInfo listProperty(const char* name, vn::mi::Getter get, vn::mi::Setter set) {
  vn::mi::PropInfo list = property(name, std::move(get), std::move(set));
  list.holdsList = true;
  return list;
}

// Marks a property whose setter reads the given object at once and keeps no link to it. The reader
// needs to know, since values set on that object afterwards never reach the copy.
vn::mi::PropInfo copyingProperty(const char* name, vn::mi::Getter get, vn::mi::Setter set) {
  vn::mi::PropInfo copying = property(name, std::move(get), std::move(set));
  copying.copiesObject = true;
  return copying;
}

// Both callers test the result for null, so a value that holds no note leaves the target as it
// was.
const Note* givenNote(const qvArray& value) {
  return static_cast<const Note*>(vn::mi::Handle::fromM(value, kNoteClass));
}

// Unlike the item and the note, this class gets no constructor: a mapping is made by the factory
// that SetUp registers under its key.
void defineMapping(HandleClass& c) {
  c.addProperty(property(
      "Name", [](const vn::mi::Handle& h) { return qvArray::text(as<SavedMapping>(h).name); },
      [](vn::mi::Handle& h, const qvArray& v) { as<SavedMapping>(h).name = v.toUtf8(); }));
  c.addProperty(property(
      "Rate", [](const vn::mi::Handle& h) { return qvArray::scalar(as<SavedMapping>(h).rate); },
      [](vn::mi::Handle& h, const qvArray& v) { as<SavedMapping>(h).rate = v.toDouble(); }));
  vn::mi::PropInfo enabled = property(
      "Enabled",
      [](const vn::mi::Handle& h) { return qvArray::logical(as<SavedMapping>(h).enabled); },
      [](vn::mi::Handle& h, const qvArray& v) { as<SavedMapping>(h).enabled = v.toLogical(); });
  // Ties the property to the switch: at level 0 a save leaves Enabled out or refuses, depending on
  // how the model came to be.
  enabled.feature = &savedFeature();
  c.addProperty(std::move(enabled));
  // Worked out from the others: readable and settable, but no part of the saved form.
  vn::mi::PropInfo scratch = property(
      "Scratch", [](const vn::mi::Handle& h) { return qvArray::text(as<SavedMapping>(h).name); },
      [](vn::mi::Handle& h, const qvArray& v) { as<SavedMapping>(h).name = v.toUtf8(); });
  // The setter writes the same field as Name, so a saved Scratch would store one value under two
  // names and let the later one win.
  scratch.saved = false;
  c.addProperty(std::move(scratch));
  c.addProperty(property(
      "Tags", [](const vn::mi::Handle& h) { return qvArray::textVector(as<SavedMapping>(h).tags); },
      [](vn::mi::Handle& h, const qvArray& v) { as<SavedMapping>(h).tags = v.toTextVector(); }));
  // A list property: getting gives every item, setting appends.
  c.addProperty(listProperty(
      "Items",
      [](const vn::mi::Handle& h) {
        const auto& items = as<SavedMapping>(h).items;
        // An empty list becomes a 0 by 0 array and any other a single row: two items give 1 by 2.
        qvArray array = qvArray::objects(kItemClass, items.empty() ? 0 : 1, items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
          array.setObject(i, items[i]->toM().objectRef(0));
        return array;
      },
      [](vn::mi::Handle& h, const qvArray& v) {
        // Setting takes an array of any length, so a whole saved list can arrive in one call, and
        // its order is the order of the items.
        for (std::size_t i = 0; i < v.numel(); ++i) {
          auto* item = static_cast<Item*>(vn::mi::Handle::fromM(v, kItemClass, i));
          // From the push on, the mapping's destructor deletes the item, so ownership has to be
          // taken over first; otherwise two sides would each think the item theirs.
          item->takeOverFromM();
          as<SavedMapping>(h).items.push_back(item);
        }
      }));
}

void defineItem(HandleClass& c) {
  c.addConstructor(
      {.name = kItemClass, .outputs = {kItemClass}, .impl = [](const std::vector<qvArray>&) {
         // The arguments are ignored: an item starts out empty and gets its values through the
         // property setters afterwards.
         return std::vector{vn::mi::Handle::constructInM(new Item())};
       }});
  c.addProperty(property(
      "Label", [](const vn::mi::Handle& h) { return qvArray::text(as<Item>(h).label); },
      [](vn::mi::Handle& h, const qvArray& v) {
        // A value the setter rejects by throwing, so that tests can see an ordinary exception come
        // out of a load as a diagnostic with its text in it. The check comes before the
        // assignment, so the label stays unchanged.
        if (v.toUtf8() == "refused") throw std::invalid_argument("label refused");
        as<Item>(h).label = v.toUtf8();
      }));
  c.addProperty(property(
      "Owner",
      [](const vn::mi::Handle& h) {
        const SavedMapping* owner = as<Item>(h).owner;
        // No owner is given as an empty array of the mapping's class, not as a missing value; in
        // the file it shows as "refs": [].
        return owner ? owner->toM() : qvArray::objects(kMappingClass, 0, 0);
      },
      [](vn::mi::Handle& h, const qvArray& v) {
        // Stores a plain pointer and reads nothing from the mapping, which may still be
        // incomplete. That is why the circle from mapping to item and back can be restored, while
        // a circle of copying properties cannot.
        as<Item>(h).owner = static_cast<SavedMapping*>(vn::mi::Handle::fromM(v, kMappingClass));
      }));
  c.addProperty(copyingProperty(
      "Note",
      [](const vn::mi::Handle& h) {
        const Note* note = as<Item>(h).note.get();
        // The copy itself is handed out, so a save numbers it as an object of its own, apart from
        // the note it was copied from.
        return note ? note->toM() : qvArray::objects(kNoteClass, 0, 0);
      },
      [](vn::mi::Handle& h, const qvArray& v) {
        const Note* given = givenNote(v);
        if (!given) return;
        // Takes the text as it is at this moment, and nothing else: copiedText is not carried
        // over. If the given note had not received its Text yet, the copy would stay empty for
        // good.
        auto copy = std::make_unique<Note>();
        copy->text = given->text;
        as<Item>(h).note = std::move(copy);
      }));
}

void defineNote(HandleClass& c) {
  c.addConstructor(
      {.name = kNoteClass, .outputs = {kNoteClass}, .impl = [](const std::vector<qvArray>&) {
         return std::vector{vn::mi::Handle::constructInM(new Note())};
       }});
  c.addProperty(property(
      "Text", [](const vn::mi::Handle& h) { return qvArray::text(as<Note>(h).text); },
      [](vn::mi::Handle& h, const qvArray& v) { as<Note>(h).text = v.toUtf8(); }));
  // The getter always answers with an empty array, so a save never writes a reference here. The
  // property is there for files written by hand, in which notes can be made to copy each other.
  c.addProperty(copyingProperty(
      "CopyOf", [](const vn::mi::Handle&) { return qvArray::objects(kNoteClass, 0, 0); },
      [](vn::mi::Handle& h, const qvArray& v) {
        if (const Note* given = givenNote(v)) as<Note>(h).copiedText = given->text;
      }));
}

class SavedMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but the class objects are static: they are built once and are
    // still there when a later test registers them again.
    static HandleClass mapping("Mapping", "", defineMapping);
    static HandleClass item("Item", "", defineItem);
    static HandleClass note("Note", "", defineNote);
    // The class is constructed with a short name; the full one has to be set before registering,
    // since model files name classes as "Saved.Mapping".
    mapping.setQualifiedName(kMappingClass);
    item.setQualifiedName(kItemClass);
    note.setQualifiedName(kNoteClass);
    vn::mi::registerClass(mapping);
    vn::mi::registerClass(item);
    vn::mi::registerClass(note);
    // The cast makes the lambda return the base pointer. A fresh mapping is made per call, and
    // whoever called the factory receives it.
    vn::MappingManager::registerModelMapping(
        kKey, [] { return static_cast<vn::ModelMapping*>(new SavedMapping); });
  }

  // The common starting point: one block, and one mapping with two items that point back at it.
  // Saved, the mapping is object 1 and the items, in list order, are 2 and 3; several tests rely
  // on these numbers.
  static std::unique_ptr<VNRootBD> modelWithMapping() {
    auto model = std::make_unique<VNRootBD>(u"saved");
    // Records level 1 for the switch in the model, so the saved text carries a level that a load
    // can compare with the current one or apply.
    model->setFeatureLevels({{savedFeature().name(), 1}});
    model->addBlock(
        {.type = VN_BLOCK_INPORT, .name = u"In1", .portNumber = 1, .sampleTime = {0.5, 0.25}});
    // The manager hands back the base class; the cast throws if the factory registered for the key
    // made something else.
    auto& mapping =
        dynamic_cast<SavedMapping&>(model->getMappingManager().createModelMapping(kKey));
    mapping.name = "demo";
    mapping.rate = 0.1;
    mapping.enabled = true;
    mapping.tags = {u"a", u"b\u00e9"};
    for (const char* label : {"first", "second"}) {
      auto* item = new Item();
      item->label = label;
      // Set by hand here because the objects are built directly; in a load the Owner property does
      // it.
      item->owner = &mapping;
      mapping.items.push_back(item);
    }
    return model;
  }
};

TEST_F(SavedMappingTest, SaveLoadSaveGivesTheSameText) {
  const std::string first = vn::modelToText(*modelWithMapping());
  const auto reloaded = vn::loadModelText(first, "first.json");
  // Comparing whole texts covers every saved property at once; the checks below look at what the
  // text does not show, such as pointers and call counts.
  EXPECT_EQ(vn::modelToText(*reloaded), first);

  auto* mapping =
      dynamic_cast<SavedMapping*>(reloaded->getMappingManager().getActiveModelMapping(kKey));
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(mapping->reloads, 1);
  EXPECT_EQ(mapping->name, "demo");
  EXPECT_EQ(mapping->tags, (std::vector<std::u16string>{u"a", u"b\u00e9"}));
  ASSERT_EQ(mapping->items.size(), 2u);
  EXPECT_EQ(mapping->items[1]->label, "second");
  // The back reference is the reloaded mapping, not a copy of it.
  EXPECT_EQ(mapping->items[0]->owner, mapping);
  // Restoring goes through the same setters an edit would use, yet a model that was just loaded
  // must not count as changed.
  EXPECT_FALSE(reloaded->isDirty());
}

// Once the blocks are read, the reader frees their part of the tree before the mappings are
// restored: a file large enough to fill many chunks reads back whole, whichever part comes first.
TEST_F(SavedMappingTest, ALargeFileReadsBackWholeWithItsMappingBeforeOrAfterItsBlocks) {
  auto model = modelWithMapping();
  auto& mapping =
      dynamic_cast<SavedMapping&>(*model->getMappingManager().getActiveModelMapping(kKey));
  // With the two items and one block already there, this gives 5002 items and 5001 blocks, enough
  // to spread both parts of the tree widely.
  for (int i = 0; i < 5000; ++i) {
    const std::string name = "G" + std::to_string(i);
    model->addBlock({.type = VN_BLOCK_GAIN, .name = std::u16string(name.begin(), name.end())});
    auto* item = new Item();
    item->label = name;
    item->owner = &mapping;
    mapping.items.push_back(item);
  }
  const std::string saved = vn::modelToText(*model);
  const auto file = nlohmann::ordered_json::parse(saved);
  // An ordered_json keeps keys in the order they were added. Adding "mappings" first fixes its
  // place at the front; when the loop reaches that key again it assigns to the existing entry and
  // does not move it.
  nlohmann::ordered_json mappingsFirst = {{"mappings", file.at("mappings")}};
  for (const auto& [key, value] : file.items()) mappingsFirst[key] = value;
  for (const std::string& text : {saved, mappingsFirst.dump(2)}) {
    const auto reloaded = vn::loadModelText(text, "large.json");
    // Both texts are compared with the saved one, not with themselves: the order of a file's parts
    // must not show in what is loaded.
    EXPECT_EQ(vn::modelToText(*reloaded), saved);
  }
}

TEST_F(SavedMappingTest, TheTextIsLaidOutAsAnIndentedDumpOfItself) {
  const auto model = modelWithMapping();
  auto& mapping =
      dynamic_cast<SavedMapping&>(*model->getMappingManager().getActiveModelMapping(kKey));
  mapping.items.front()->owner = nullptr;  // an empty object array
  mapping.tags.push_back(u"tab\t \"quoted\" back\\slash");
  const std::string text = vn::modelToText(*model);
  EXPECT_NE(text.find("\"refs\": []"), std::string::npos) << text;
  // The parsed copy keeps the key order, so any difference is one of spacing, escaping or number
  // format. dump adds no final newline, while the saved text ends with one.
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2) + "\n");
}

TEST_F(SavedMappingTest, EachObjectIsWrittenOnceAndBackReferencesPointAtIt) {
  const auto saved = nlohmann::json::parse(vn::modelToText(*modelWithMapping()));
  const auto& objects = saved["mappings"][0]["objects"];
  // One mapping and two items. An item written out again under the list, or the mapping under an
  // item's Owner, would raise the count above three.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["class"], kMappingClass);
  EXPECT_EQ(objects[0]["properties"]["Items"]["refs"], nlohmann::json::array({2, 3}));
  EXPECT_EQ(objects[1]["properties"]["Owner"]["refs"], nlohmann::json::array({1}));
}

TEST_F(SavedMappingTest, PropertiesOfASwitchedOffFeatureAreNotSaved) {
  // This model was built and not loaded, so the save leaves the property out quietly; for a loaded
  // model the same situation is refused further down.
  ScopedFeatureLevel off(savedFeature(), 0);
  const auto saved = nlohmann::json::parse(vn::modelToText(*modelWithMapping()));
  EXPECT_FALSE(saved["mappings"][0]["objects"][0]["properties"].contains("Enabled"));
}

TEST_F(SavedMappingTest, PropertiesDeclaredUnsavedAreNotSaved) {
  const auto saved = nlohmann::json::parse(vn::modelToText(*modelWithMapping()));
  const auto& properties = saved["mappings"][0]["objects"][0]["properties"];
  EXPECT_TRUE(properties.contains("Name"));
  EXPECT_FALSE(properties.contains("Scratch"));
}

TEST_F(SavedMappingTest, BadSavedMappingsNameWhereAndLoadNothing) {
  const std::string good = vn::modelToText(*modelWithMapping());
  // Changes the first match alone, so each pattern has to be unique or come first in the text.
  // Patterns with a line break also depend on the indentation of the saved text.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Each case spoils one thing in a good file: the mapping's key, an object's class, a value its
  // setter rejects, a reference to object 7 where there are three objects, and a property name the
  // class does not have.
  const struct {
    std::string text;
    const char* id;
    const char* mentions;
  } cases[] = {
      {replaced("\"key\": \"SavedMapping\"", "\"key\": \"Nobody\""),
       "vantor:modelfile:InvalidContent", "Nobody"},
      {replaced("\"id\": 2,\n          \"class\": \"Saved.Item\"",
                "\"id\": 2,\n          \"class\": \"Saved.Nothing\""),
       "vantor:modelfile:InvalidContent", "Saved.Nothing"},
      {replaced("\"first\"", "\"refused\""), "vantor:modelfile:InvalidContent", "label refused"},
      {replaced("2,\n", "7,\n"), "vantor:modelfile:BadValue", "refs"},
      {replaced("\"Name\"", "\"Colour\""), "vantor:modelfile:InvalidContent", "Colour"},
  };
  for (const auto& c : cases) {
    // The file records level 1, so starting from 0 makes a level that a failed load left behind
    // visible.
    ScopedFeatureLevel before(savedFeature(), 0);
    const vn::Diagnostic error =
        vantor_test::raised([&] { vn::loadModelText(c.text, "bad.json"); });
    ASSERT_FALSE(error.empty()) << c.mentions << "\n" << c.text;
    EXPECT_EQ(error.front().id(), c.id) << error.message();
    EXPECT_NE(error.message().find("bad.json:"), std::string::npos) << error.message();
    EXPECT_NE(error.message().find(c.mentions), std::string::npos)
        << c.mentions << ": " << error.message();
    EXPECT_EQ(savedFeature().level(), 0) << "a failed load changed a feature level";
  }
}

// A saved model, as a file written by hand: the mapping lists the items `items` names, and
// the objects follow it, one a line.
std::string savedModel(const std::string& items, const std::vector<std::string>& objects) {
  std::string text = R"({"format": "vantor-model", "version": "1.0", "name": "saved",
  "mappings": [{"key": "SavedMapping", "objects": [
    {"id": 1, "class": "Saved.Mapping", "properties": {"Items": {"class": "Saved.Item", "refs": )" +
                     items + "}}}";
  // The separator goes before each object, so an empty list still gives valid JSON.
  for (const std::string& object : objects) text += ",\n    " + object;
  return text + "]}]}";
}

// The object is kept on one line and the properties are put in as they are, so the caller writes
// them as valid JSON members.
std::string savedObject(int id, const char* className, const std::string& properties) {
  return R"({"id": )" + std::to_string(id) + R"(, "class": ")" + className +
         R"(", "properties": {)" + properties + "}}";
}

// A property that refers to the note of that id.
std::string noteReference(const char* property, int id) {
  return "\"" + std::string(property) + R"(": {"class": "Saved.Note", "refs": [)" +
         std::to_string(id) + "]}";
}

// Note 2 comes before the two items that keep a copy of it.
std::vector<std::string> noteAndItems(const std::string& noteProperties = R"("Text": "kept")") {
  // By default note 2 has a text; a test may pass other properties, for instance a CopyOf that
  // makes the note depend on another. Items 3 and 4 always refer to note 2.
  return {savedObject(2, kNoteClass, noteProperties),
          savedObject(3, kItemClass, noteReference("Note", 2)),
          savedObject(4, kItemClass, noteReference("Note", 2))};
}

// An item keeps a copy of the note it is given: the note's own values are set first, however
// the file numbers it, and a note that two items copy is copied complete by both.
TEST_F(SavedMappingTest, ACopiedObjectIsCompleteWhenItIsCopied) {
  // The mapping lists items 3 and 4 but not note 2, which is reached through them. That is enough
  // for it to count as referenced.
  const auto model = vn::loadModelText(savedModel("[3, 4]", noteAndItems()), "copied.json");
  const auto& mapping =
      dynamic_cast<SavedMapping&>(*model->getMappingManager().getActiveModelMapping(kKey));
  ASSERT_EQ(mapping.items.size(), 2u);
  for (const Item* item : mapping.items) {
    ASSERT_NE(item->note, nullptr);
    EXPECT_EQ(item->note->text, "kept");
  }
}

// Refused before anything is set: objects that copy each other, which cannot both be complete
// when copied, and a list that would keep an object once; refused because a save would lose
// it: an object the mapping does not reach.
TEST_F(SavedMappingTest, WhatCannotBeRestoredAsSavedIsRefusedWhereTheFileSaysIt) {
  std::vector<std::string> copyEachOther = noteAndItems(noteReference("CopyOf", 5));
  copyEachOther.push_back(savedObject(5, kNoteClass, noteReference("CopyOf", 2)));
  std::vector<std::string> unreferenced = noteAndItems();
  unreferenced.push_back(savedObject(5, kNoteClass, R"("Text": "lost")"));
  const struct {
    const char* what;
    std::string text;
    const char* id;
    const char* message;
  } cases[] = {
      {"notes that copy each other", savedModel("[3, 4]", copyEachOther),
       "vantor:modelfile:CopyCycle",
       "bad.json:4:96: \"CopyOf\" keeps a copy of saved object 5, which needs a copy of this "
       "object (saved object 2) first, directly or through others"},
      {"a note that copies itself", savedModel("[3, 4]", noteAndItems(noteReference("CopyOf", 2))),
       "vantor:modelfile:CopyCycle",
       "bad.json:4:96: \"CopyOf\" keeps a copy of saved object 2, which needs a copy of this "
       "object (saved object 2) first"},
      {"a list that names an item twice", savedModel("[3, 3, 4]", noteAndItems()),
       "vantor:modelfile:ListedTwice",
       "bad.json:3:101: saved object 3 is listed by \"Items\" already; an object is in one list, "
       "once"},
      {"a note nothing refers to", savedModel("[3, 4]", unreferenced),
       "vantor:modelfile:UnreferencedObject",
       "bad.json:7:5: nothing the mapping holds refers to saved object 5, so a save would leave "
       "it out"},
  };
  for (const auto& c : cases) {
    const vn::Diagnostic error =
        vantor_test::raised([&] { vn::loadModelText(c.text, "bad.json"); });
    ASSERT_FALSE(error.empty()) << c.what << "\n" << c.text;
    EXPECT_EQ(error.front().id(), c.id) << c.what << ": " << error.message();
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix: position and wording are fixed, while text after them may follow.
    EXPECT_EQ(error.message().rfind(c.message, 0), 0u) << c.what << ": " << error.message();
  }
}

TEST_F(SavedMappingTest, SavingWritesAtomically) {
  const testutil::ScratchDirectory scratch;
  const std::filesystem::path& dir = scratch.path();
  const auto target = dir / "model.json";
  std::ofstream(target) << "old";

  vn::saveModelFile(*modelWithMapping(), target);
  std::ifstream in(target);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A second model built the same way has to give the same text, so this also relies on saving
  // being repeatable from one object to another.
  EXPECT_EQ(written, vn::modelToText(*modelWithMapping()));

  // A save does not create missing folders. The failure must leave nothing in the existing folder
  // either, so the count below stays at one, the target.
  EXPECT_EQ(vantor_test::raisedId(
                [&] { vn::saveModelFile(*modelWithMapping(), dir / "missing" / "m.json"); }),
            "vantor:modelfile:CannotWrite");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);

  // The text streams into the temporary file: a value refused after the blocks went out
  // leaves the target as it was and no temporary file behind.
  const auto refused = modelWithMapping();
  // The mapping comes after the blocks in the text, so the bad value is met when part of the
  // output has already been written.
  dynamic_cast<SavedMapping&>(*refused->getMappingManager().getActiveModelMapping(kKey)).rate =
      std::nan("");
  EXPECT_EQ(vantor_test::raisedId([&] { vn::saveModelFile(*refused, target); }),
            "vantor:modelfile:NonFiniteValue");
  std::ifstream again(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
            written);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SavedMappingTest, ASaveRefusesToLoseValuesOfASwitchTurnedDownSinceLoading) {
  const auto loaded = vn::loadModelText(vn::modelToText(*modelWithMapping()), "loaded.json");
  // The switch goes down after the load, since the refusal depends on the level having been higher
  // when the model was read.
  ScopedFeatureLevel down(savedFeature(), 0);
  const vn::Diagnostic refused = vantor_test::raised([&] { vn::modelToText(*loaded); });
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(refused.front().id(), "vantor:modelfile:WouldDropValues");
  // The arguments are the property, the switch, its level now and its level at loading, in that
  // order.
  EXPECT_EQ(refused.front().args,
            (std::vector<std::string>{"Enabled", savedFeature().name(), "0", "1"}));

  // The option is the caller's consent to the loss: Enabled goes, and properties not tied to the
  // switch stay.
  const auto dropped =
      nlohmann::json::parse(vn::modelToText(*loaded, {.dropUnofferedValues = true}));
  const auto& properties = dropped["mappings"][0]["objects"][0]["properties"];
  EXPECT_TRUE(properties.contains("Name"));
  EXPECT_FALSE(properties.contains("Enabled"));

  // A switch that was off when the model was loaded offered nothing to lose.
  const auto loadedOff = vn::loadModelText(dropped.dump(), "off.json");
  EXPECT_NO_THROW(vn::modelToText(*loadedOff));
}

// JSON has no notation for NaN or the infinities, so a save has to stop, and it names the property
// that holds the value.
TEST_F(SavedMappingTest, NumbersThatAreNotFiniteAreNotSaved) {
  for (const double number : {std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()}) {
    const auto model = modelWithMapping();
    dynamic_cast<SavedMapping&>(*model->getMappingManager().getActiveModelMapping(kKey)).rate =
        number;
    const vn::Diagnostic refused = vantor_test::raised([&] { vn::modelToText(*model); });
    ASSERT_FALSE(refused.empty()) << number;
    EXPECT_EQ(refused.front().id(), "vantor:modelfile:NonFiniteValue");
    EXPECT_EQ(refused.front().args.at(0), "Rate");
  }
}

TEST_F(SavedMappingTest, SavedObjectsAreNumberedAsTheSaveNumbersThem) {
  const auto model = modelWithMapping();
  const auto& mapping =
      dynamic_cast<SavedMapping&>(*model->getMappingManager().getActiveModelMapping(kKey));
  // The numbering starts at the mapping with 1 and goes on through what it holds, which leaves 0
  // free as an answer: no holder for the mapping, and no number for an object outside it.
  vn::SavedObjects saved(mapping);
  EXPECT_EQ(saved.idOf(mapping), 1);
  EXPECT_EQ(saved.holderOf(mapping), 0);
  EXPECT_EQ(saved.idOf(*mapping.items[1]), 3);
  EXPECT_EQ(saved.holderOf(*mapping.items[1]), 1);
  // Never put into the mapping, so it has no number although its class is a registered one.
  Item stranger;
  EXPECT_EQ(saved.idOf(stranger), 0);

  // A value holding objects comes with their saved entries; the owner stays a back reference.
  const auto items =
      nlohmann::json::parse(saved.valueText(vn::mi::getProperty(mapping.toM(), "Items"), "Items"));
  EXPECT_EQ(items["refs"], nlohmann::json::array({2, 3}));
  // Two entries and not three: the mapping is referred to as object 1 through Owner but is not
  // written out along with its items.
  ASSERT_EQ(items["objects"].size(), 2u);
  EXPECT_EQ(items["objects"][1]["properties"]["Label"], "second");
  EXPECT_EQ(items["objects"][1]["properties"]["Owner"]["refs"], nlohmann::json::array({1}));
  // An integer is wrapped with its type, since a bare -7 would not say what it was; text needs no
  // wrapper.
  EXPECT_EQ(saved.valueText(qvArray::int32(-7), "x"), "{\n  \"int32\": -7\n}");
  EXPECT_EQ(saved.valueText(qvArray::text("a\"b"), "x"), "\"a\\\"b\"");
  EXPECT_EQ(vantor_test::raisedId([&] { saved.valueText(qvArray::scalar(std::nan("")), "x"); }),
            "vantor:modelfile:NonFiniteValue");
}

TEST_F(SavedMappingTest, NewObjectsAreBuiltFromTheirSavedProperties) {
  // Properties alone are given here, without an id or a class in the JSON; the class comes as an
  // argument, and the last argument is the name that error messages put before the position.
  const qvArray item = vn::newObjectFromSavedForm(kItemClass, R"({"Label": "made"})", "arg");
  EXPECT_EQ(as<Item>(item.objectAt(0)).label, "made");

  // The second case fails because a reference needs other saved objects to point at, and a single
  // set of properties brings none. The third breaks off after the colon, so it fails in parsing.
  const struct {
    const char* className;
    const char* properties;
    const char* mentions;
  } refused[] = {
      {kItemClass, R"({"Label": "refused"})", "label refused"},
      {kItemClass, R"({"Owner": {"class": "Saved.Mapping", "refs": [1]}})", "refs"},
      {kItemClass, R"({"Label": )", "syntax error"},
      {"Saved.Nothing", "{}", "Saved.Nothing"},
  };
  for (const auto& c : refused) {
    const vn::Diagnostic error =
        vantor_test::raised([&] { vn::newObjectFromSavedForm(c.className, c.properties, "arg"); });
    ASSERT_FALSE(error.empty()) << c.properties;
    EXPECT_EQ(error.message().rfind("arg:1:", 0), 0u) << error.message();
    EXPECT_NE(error.message().find(c.mentions), std::string::npos) << error.message();
  }
}

TEST_F(SavedMappingTest, NumbersAreSavedInTheShortestFormThatReadsBack) {
  // Whole numbers keep a ".0". The sum of 0.1 and 0.2 needs all 17 digits, as any shorter form
  // reads back as a neighbouring number; the last two are written with 17 digits here, but 16
  // already identify them.
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {100.0, "100.0"},
      {0.01, "0.01"},
      {1e-05, "1e-05"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.5e300, "1.5e+300"},
      // Digits a shortest-first search finds where a faster one writes one more.
      {-3.5561693938148423e-26, "-3.556169393814842e-26"},
      {5.0283511171145743e+132, "5.028351117114574e+132"},
  };
  const auto model = modelWithMapping();
  auto& mapping =
      dynamic_cast<SavedMapping&>(*model->getMappingManager().getActiveModelMapping(kKey));
  vn::SavedObjects saved(mapping);
  for (const auto& c : cases) {
    // Checked twice: as a single value, and below as the mapping's rate through a full save and
    // load.
    EXPECT_EQ(saved.valueText(qvArray::scalar(c.number), "x"), c.text);
    mapping.rate = c.number;
    const auto reloaded = vn::loadModelText(vn::modelToText(*model), "numbers.json");
    const auto& again =
        dynamic_cast<SavedMapping&>(*reloaded->getMappingManager().getActiveModelMapping(kKey));
    EXPECT_EQ(again.rate, c.number) << c.text;
    // Zero and negative zero compare equal, so the check above would pass even if the sign were
    // lost; the sign bit tells them apart.
    EXPECT_EQ(std::signbit(again.rate), std::signbit(c.number)) << c.text;
  }
}

}  // namespace
