#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "vantor/export.hpp"
#include "vantor/legacy.hpp"
#include "vantor/model.hpp"

namespace vn {

class ModelMapping;

// Reads a model file (JSON, described in docs/model-file.md). Every error raises IException
// with the key "vantor:modelfile:..." and a message that names the file, line and column; a
// file with an error changes nothing.
VANTOR_API std::unique_ptr<VNRootBD> loadModelFile(const std::filesystem::path& path);
// As loadModelFile, from text; `sourceName` stands for the file in messages.
VANTOR_API std::unique_ptr<VNRootBD> loadModelText(std::string_view text,
                                                   const std::string& sourceName);

// The bytes of a model file, as loadModelFile reads them (the size limit below holds); errors
// raise "vantor:modelfile:CannotRead" or "vantor:modelfile:TooLarge". loadModelText of them with
// the path's text as `sourceName` loads what loadModelFile would.
VANTOR_API std::string readModelFileText(const std::filesystem::path& path);

// The most bytes a model file (or a text read as one) may hold; a larger one raises
// "vantor:modelfile:TooLarge" before it is read. A save that would write more raises
// "vantor:modelfile:TooLargeToRead" and writes nothing, so that what is written reads back under
// the same limit. Process-wide; kDefaultMaxModelFileSize unless set.
inline constexpr std::uintmax_t kDefaultMaxModelFileSize = std::uintmax_t{256} << 20;
VANTOR_API std::uintmax_t maxModelFileSize();
VANTOR_API void setMaxModelFileSize(std::uintmax_t bytes);

// One block as a model file describes it, from text, with the same positioned errors; a block
// given alone holds no blocks. The model checks the rest when the block is added.
VANTOR_API VNBlockSpec readBlockSpec(std::string_view text, const std::string& sourceName);

// A function-prototype control object as a model file's "legacyFunctionControl" describes it,
// from text, with the same positioned errors. The caller holds the new object.
VANTOR_API std::unique_ptr<UDInterface> readLegacyObject(std::string_view text,
                                                         const std::string& sourceName);

struct SaveOptions {
  // A switch turned lower than it was when the model was loaded hides properties whose values
  // the file held; a save refuses to lose them ("vantor:modelfile:WouldDropValues", naming the
  // switch and both levels) unless this asks to leave them out.
  bool dropUnofferedValues = false;
  // Called by saveModelFile once the temporary file holds the whole text, before it replaces
  // the target: tests raise a signal there to see that the temporary file goes with the process.
  void (*afterTemporaryWritten)() = nullptr;
  // modelToText: the folder the text is to be read from, for which relative model references
  // are written (`vantor save -o -` gives the working directory); empty: the model's own
  // folder, so they stay as they are. saveModelFile writes them for the folder of its file.
  std::filesystem::path readFrom;
};

// The model file text of a model: what loading it gives back, with its mappings in their
// saved form. Saving, loading and saving again gives the same text. A model whose blocks nest
// deeper than a model file holds raises "vantor:modelfile:TooDeepToSave"; a model reference that
// leads to no file from where the text is read is a warning.
VANTOR_API std::string modelToText(const VNRootBD& model, const SaveOptions& options = {});
// The `modelFile` of a block whose relative references start from the folder `from` as a file
// read from the folder `to` names it, so that it leads to the same file; an absolute one stays
// as it is. An empty folder is the working directory.
VANTOR_API std::string rebasedModelFile(const std::string& modelFile,
                                        const std::filesystem::path& from,
                                        const std::filesystem::path& to);
// The saved form of one mapping, as it stands in a model file.
VANTOR_API std::string mappingToText(const ModelMapping& mapping);
// A function-prototype control object in the form readLegacyObject reads.
VANTOR_API std::string legacyObjectToText(const UDInterface& object);
// Writes modelToText to `path` through a temporary file of an unpredictable name beside it,
// synced, and a rename, so a failed or interrupted save (SIGHUP, SIGINT, SIGTERM) leaves
// whatever was there and no temporary file. A symbolic link is written through; an existing
// file keeps its permissions. A target that is no regular file raises
// "vantor:modelfile:NotARegularFile" and is left alone; other errors raise
// "vantor:modelfile:CannotWrite". Relative model references are written for the file's folder.
VANTOR_API void saveModelFile(const VNRootBD& model, const std::filesystem::path& path,
                              const SaveOptions& options = {});

}  // namespace vn
