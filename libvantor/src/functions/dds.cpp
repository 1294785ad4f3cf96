// The host's DDS support: reader and writer paths of root message ports and the checksum of a
// model's DDS data model (see docs/dds-functions.md).
#include <cstdint>
#include <unordered_map>

#include "script/script_arguments.hpp"
#include "script/scripting_internal.hpp"
#include "vantor/checksum.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

constexpr const char* kCreateReaderWriter = "dds.internal.mapping.createReaderWriter";
constexpr const char* kGetDataModelChecksum = "dds.internal.vantor.Util.getDataModelChecksum";

[[noreturn]] void raise(const char* key, std::vector<std::string> args) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:dds", key, std::move(args)));
}

// The oldest model of this name; found once per port, so through the index of names.
VNRootBD& modelCalled(const std::u16string& name) {
  if (VNRootBD* model = findLoadedRootBD(name)) return *model;
  raise("UnknownModel", {utf16ToUtf8(name)});
}

// The oldest model shown under this name; asked once per checksum.
VNRootBD& modelShownAs(const std::u16string& name) {
  for (VNRootBD* model : loadedRootBDs()) {
    if (model->getDisplayName() == name) return *model;
  }
  raise("UnknownModel", {utf16ToUtf8(name)});
}

// The root port a reader (an Inport that is no function-call inport) or a writer (an
// Outport) is made for.
const VNBlock& messagePort(const VNRootBD& model, const std::u16string& name, bool isInport) {
  const VNBlock* block = model.findBlock(nullptr, name);
  const bool fits =
      block && (isInport ? block->getType() == VN_BLOCK_INPORT && !block->isRootFunctionCallInport()
                         : block->getType() == VN_BLOCK_OUTPORT);
  if (!fits) {
    raise("NoSuchPort",
          {utf16ToUtf8(name), utf16ToUtf8(model.getName()), isInport ? "inport" : "outport"});
  }
  return *block;
}

std::vector<qvArray> createReaderWriter(int, const std::vector<qvArray>& args) {
  checkArgumentCount(kCreateReaderWriter, args, 5);
  const VNRootBD& model = modelCalled(args[0].toUtf16());
  const bool isInport = args[4].toLogical();
  const VNBlock& port = messagePort(model, args[1].toUtf16(), isInport);
  const std::string portName = utf16ToUtf8(port.getName());
  const std::string given = args[2].toUtf8();
  const std::string profile = args[3].toUtf8();
  const std::string path =
      utf16ToUtf8(model.getName()) + (isInport ? "/Subscriber/" : "/Publisher/") + portName +
      (isInport ? "_Reader[" : "_Writer[") + (given.empty() ? portName : given) + "@" +
      (profile.empty() ? "(default)" : profile) + "]";
  return {qvArray::text(std::string_view(path))};
}

// Each field with its length in front, so that no text can pass for another.
void appendField(std::string& text, const std::string& field) {
  text += std::to_string(field.size()) + ":" + field + " ";
}

std::string dataModelDescription(const VNRootBD& model) {
  std::string text;
  for (const auto& block : model.blocks()) {
    if (!block->isDDSPort()) continue;
    text += block->getType() == VN_BLOCK_INPORT ? "in " : "out ";
    appendField(text, utf16ToUtf8(block->getName()));
    appendField(text, block->spec().ddsTopic);
    appendField(text, block->getDDSProfile());
    text += "\n";
  }
  return text;
}

// The digest of a model's data model, computed again only once the model's structure has
// changed: it depends on the root ports alone, and every structural checksum asks for it.
const std::string& dataModelDigest(const VNRootBD& model) {
  struct Kept {
    std::uint64_t revision = 0;
    std::string digest;  // empty until computed
  };
  static std::unordered_map<double, Kept> kept;
  Kept& entry = kept[model.getHandle()];
  if (entry.digest.empty() || entry.revision != model.getStructureRevision()) {
    entry.digest = ut_md5ChecksumRec::hexDigestOf(dataModelDescription(model));
    entry.revision = model.getStructureRevision();
  }
  return entry.digest;
}

std::vector<qvArray> getDataModelChecksum(int, const std::vector<qvArray>& args) {
  checkArgumentCount(kGetDataModelChecksum, args, 1);
  return {qvArray::text(std::string_view(dataModelDigest(modelShownAs(args[0].toUtf16()))))};
}

}  // namespace

void registerDDSFunctions(ScriptFunctionTable& table) {
  table[kCreateReaderWriter] = &createReaderWriter;
  table[kGetDataModelChecksum] = &getDataModelChecksum;
}

}  // namespace vn::detail
