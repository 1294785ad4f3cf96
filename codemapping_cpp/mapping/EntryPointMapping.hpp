#pragma once

#include <string>

#include "mapping/FunctionMapping.hpp"

namespace codemapping_cpp {

// An entry point of the generated class (Initialize, Terminate, a reset function) and the code
// function behind it: a plain code function name or a whole prototype text.
class CODEMAPPING_API EntryPointMapping : public FunctionMapping {
 public:
  EntryPointMapping() = default;
  explicit EntryPointMapping(std::u16string name) : FunctionMapping(std::move(name)) {}
  // Keeps the code function text; the registered name starts empty.
  EntryPointMapping(const EntryPointMapping& other);
  ~EntryPointMapping() override;

  std::string getFullyQualifiedObexTypeName() const override;
  static constexpr char kScriptName[] = "EntryPointMapping";
  static vn::mi::HandleClass& getObexClass();
  // Adds the code function text as stored, one 16-bit item, then the base's items.
  void AddToMdlStructuralChecksum(const VNCompBD& compiled,
                                  vnChecksumInfoRec& record) const override;

  // The entry-point name as UTF-8; setName raises for text that is not valid UTF-8.
  std::string getName() const;
  void setName(const std::string& name);

  std::u16string getCodeFunctionName() const { return codeFunctionText_; }
  // Stores a new text, marks the model changed and fires the entry-point update event.
  void setCodeFunctionName(const std::u16string& text);
  // The code function name alone; empty when the prototype names no function of its own.
  std::u16string getOnlyCodeFunctionName() const;
  // As getOnlyCodeFunctionName, but "step" when the prototype names no function of its own.
  std::u16string getCodeFunctionNameForCodeGen() const;
  // Replaces only the name inside the text; a script error leaves everything as it was.
  virtual void setOnlyCodeFunctionName(const std::u16string& name);
  virtual std::u16string getRegisteredCodeFunctionName() const { return registeredName_; }
  virtual void setRegisteredCodeFunctionName(const std::u16string& name);
  // True while the mapping still lacks its code function.
  virtual bool hasValidMappedTo() const;
  std::u16string getMappedToKey() const { return codeFunctionText_; }
  // Called on every entry point that synchronisation touches; nothing to do here.
  void map(bool /*multitasking*/, int /*taskId*/) {}

  static const std::string entryPointFcnMappingEntityUpdatedMsg;

 private:
  // The script's name for the text, or the text itself when it is no prototype.
  std::u16string nameFromText() const;

  std::u16string codeFunctionText_;
  std::u16string registeredName_;
};

}  // namespace codemapping_cpp
