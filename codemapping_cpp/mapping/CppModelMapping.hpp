#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/codespecifications.hpp>
#include <vantor/mappingmanager.hpp>

#include "host/Export.hpp"
#include "mapping/KeptOfferedTexts.hpp"
#include "mapping/MappingList.hpp"
#include "mapping/StepArgumentCache.hpp"

class VNBlock;
class VNRootBD;

namespace codemapping_cpp {

class BlockMapping;
class CppClassReference;
class DataDefaults;
class EntryPointMapping;
class FunctionMapping;
class FunctionPrototype;
class PeriodicFunctionMapping;
class VantorFunctionMapping;

// The C++ code mapping of one model, owned by the model's mapping manager.
class CODEMAPPING_API CppModelMapping : public vn::ModelMapping {
 public:
  // The port lists refer to block mappings that the host's per-block table owns; the function
  // lists own their entries.
  using BlockMappingList = MappingList<BlockMapping>;
  using EntryPointList = MappingList<EntryPointMapping>;
  using PeriodicList = MappingList<PeriodicFunctionMapping>;
  using VantorFunctionList = MappingList<VantorFunctionMapping>;

  // Events fired on the model mapping and its children.
  static const std::string inportMappingEntityAddedMsg;
  static const std::string outportMappingEntityAddedMsg;
  static const std::string inportMappingEntityDeletedMsg;
  static const std::string outportMappingEntityDeletedMsg;
  static const std::string EPFMappingEntityAddedMsg;
  static const std::string EPFMappingEntityDeletedMsg;
  static const std::string vnFcnMappingEntityUpdatedMsg;
  static const std::string defaultsMappingEntityUpdatedMsg;
  static const std::string DeploymentTypeUpdatedMsg;
  static const std::string CppClassReferenceUpdatedMsg;

  // Function blocks and the callers of functions share one list.
  static constexpr bool isVnFcnAndCallerUnified = true;
  // Deployment types offered to users, filled on first use.
  static std::vector<std::u16string> fAllowedDeploymentTypes;

  CppModelMapping();
  // Copies the host part only; the copy starts empty.
  CppModelMapping(const CppModelMapping& other);
  CppModelMapping& operator=(const CppModelMapping&) = delete;
  ~CppModelMapping() override;

  static vn::ModelMapping* createMapping();
  static const std::string& getKey();
  static constexpr char kScriptName[] = "ModelMapping";
  static vn::mi::HandleClass& getObexClass();

  std::string getFullyQualifiedObexTypeName() const override;
  std::string getMappingKey() const override;
  void postLoadFromMDLFile() override;

  // The model this mapping belongs to, through its mapping manager; null when detached.
  VNRootBD* getModel() const;

  // The data defaults, linked to this mapping when they are handed out unlinked.
  DataDefaults* getDataDefaults();
  CppClassReference* getCppClassReference() const { return classReference_.get(); }
  // Scripting values of both; the setters take over an object of the right class in place of
  // the current one (a value of another class raises "tessaldictionary:mapping:WrongObjectClass").
  qvArray getDataDefault() const;
  void setDataDefault(const qvArray& value);
  qvArray getOBEXCppClassReference() const;
  void setCppClassReference(const qvArray& value);

  CodeSpecifications::DeploymentType getDeploymentType() const { return deploymentType_; }
  std::u16string getDeploymentTypeAsString() const;
  void setDeploymentTypeFromString(const std::string& text);
  static std::vector<std::u16string> getAllowedDeploymentTypes();

  // For the deployment type Component, derives the DDS reader paths of the inports, then the
  // writer paths of the outports, from their topics and profiles.
  void updateMsgMapping();

  // ---- The lists as scripting values. A getter gives a 1-by-N object array of the list's
  // element class (0-by-0 when the list is empty); a setter appends the objects of the value
  // that are of the element class, taking them over from the scripting side.
  SharedQv getInports() const;
  void setInports(const SharedQv& value);
  SharedQv getOutports() const;
  void setOutports(const SharedQv& value);
  SharedQv getFcnCalls() const;
  void setFcnCalls(const SharedQv& value);
  SharedQv getOneShotFunctions() const;
  void setOneShotFunctions(const SharedQv& value);
  SharedQv getOutputFunctions() const;
  void setOutputFunctions(const SharedQv& value);
  SharedQv getVantorFunctions() const;
  void setVantorFunctions(const SharedQv& value);
  SharedQv getUpdateFunctions() const;
  void setUpdateFunctions(const SharedQv& value);
  SharedQv getResetFcns() const;
  void setResetFcns(const SharedQv& value);

  // The values a property of a model element type may take, as display texts, for editors
  // (`fromScript` false) or scripts; an unknown property name is an internal error.
  std::vector<std::u16string> getAllowedPropertyValues(CodeSpecifications::CppModelElementType type,
                                                       const std::u16string& property,
                                                       bool fromScript) const;
  std::vector<std::u16string> getAllowedMAPIPropertyValues(
      CodeSpecifications::CppModelElementType type, const std::u16string& property) const;

  // ---- The block-mapping registry and the function map.
  // The block's mapping: the one the host holds for it, else a new one made, linked, attached
  // and registered for an Outport, a root function-call Inport or another Inport; else null.
  // A held mapping of another class than the block's kind needs (the block changed kind since)
  // is destroyed and replaced. `created` tells whether the answer is new.
  BlockMapping* createOrGetBlockMapping(VNBlock* block);
  BlockMapping* createOrGetBlockMapping(VNBlock* block, bool& created);
  // The new mapping that createOrGetBlockMapping makes for a block that holds none of its kind,
  // or null for a block of a type that gets none; a mapping the block held goes.
  BlockMapping* makeBlockMapping(VNBlock* block);
  // makeBlockMapping in two steps, for a pass that works between them: the new mapping, linked
  // and attached to the block but not yet registered (null for a block of a type that gets
  // none); then its registration, which the host's table takes it with.
  std::unique_ptr<BlockMapping> prepareBlockMapping(VNBlock* block);
  BlockMapping* registerBlockMapping(VNBlock* block, std::unique_ptr<BlockMapping> prepared);
  // Whether a mapping is of the class that createOrGetBlockMapping makes for the block as it is
  // now; any mapping fits a block of a type that gets none.
  static bool fitsBlockKind(const BlockMapping& mapping, const VNBlock& block);
  static bool isRelevantBlockType(const VNBlock* block);
  void addToFunctionMap(VNBlock* block, const std::u16string& name);
  void removeFromFunctionMap(VNBlock* block);
  std::u16string findFcnNameFromFunctionMap(VNBlock* block) const;
  void addBlockToParentSSMap(VNBlock* block, VNBlock* parent);
  void removeFromBlockToParentSSMap(VNBlock* block);
  VNBlock* findParentSSFromMap(VNBlock* block) const;
  // The first mapping of `list` for the function the block defines or calls.
  static VantorFunctionMapping* findMappingAssociatedWithBlock(const VantorFunctionList& list,
                                                               const VNBlock* block);
  // Its position from 1, or 0; unless `ignoreDeletability`, also 0 when the host says the
  // function's mapping may be deleted no more.
  std::size_t findIndexofMappingAssociatedWithBlock(const VantorFunctionList& list, VNBlock* block,
                                                    bool ignoreDeletability) const;
  // Maps the function of this name to `prototype`: the mapping already in the list, else a new
  // one appended (firing "EPFMappingEntityAdded"). Null when a listener took it out of the list
  // again (or deleted it).
  VantorFunctionMapping* addVantorFunctionMapping(const std::u16string& name,
                                                  FunctionPrototype* prototype);
  // Appends a copy unless the list has a mapping of that name.
  void addVantorFunctionMappingCopy(VantorFunctionMapping* mapping);
  // Drops the first mapping of this name from the list and hands it to the scripting side.
  void removeVantorFunctionMapping(const std::u16string& name);
  // Destroys the candidates whose name no kept mapping has; only this mapping's own entries are
  // destroyed (they leave the list), as nothing else is its to destroy.
  void removeRedundantMappings(const std::vector<VantorFunctionMapping*>& kept,
                               const std::vector<VantorFunctionMapping*>& candidates);
  bool copyMappingIfBlockPathMatches(const VantorFunctionList& list, VNBlock* block,
                                     VantorFunctionMapping* mapping);
  // Empties the five function lists; their entries go to the scripting side.
  void unmap();
  // Empty the list front to back: each entry leaves it before its deletion event fires, once;
  // the entries are deleted once all have fired, last first. Listeners may change the list
  // meanwhile (and empty it again): the list is empty afterwards.
  void unmapInports();
  void unmapOutports();
  void unmapFcnCalls();
  void mapStepFunction() {}
  void unmapStepFunction() {}
  // Adds the class reference, the one-shot, output, update and reset entries front to back,
  // the Vantor functions, the function-call inports and the DDS data model, in that order;
  // answers the kept checksum text of each root port's message customisation, inports first.
  std::unique_ptr<const vn::OfferedChecksumTexts> AddToMdlStructuralChecksum(
      const VNCompBD& compiled, vnChecksumInfoRec& record) const override;
  // Validates the mapping's model at `stage` (the validation layer's runValidation); nothing
  // while the mapping has no model.
  void validateDefault(const std::string& stage) override;
  // The host's notices that a block was added or changed, or is about to go or change, and its
  // requests to bring the mapping in line with the whole model and with the model's functions
  // and callers; the synchronisation layer does the work (CppModelMappingHigherLayers.cpp).
  void mapBlock(double blockHandle) override;
  void unmapBlock(double blockHandle) override;
  void sync() override;
  void sync_VnFunctionAndCallers() override;
  // The host compiles the model for code generation: the one-shot, periodic and reset entries
  // and the root message ports follow the compiled model, then each function mapping gets its
  // C implementation.
  void syncCompile() override;
  void populateCImplementations() override;
  // The step function's prototype and argument cache, kept by the legacy layer
  // (legacy/StepPrototypeUpkeep): they follow the code function text, the root ports, and a root
  // port's edit; validateFPC validates the mapping and, for code generation, the step arguments.
  void populateFPCData() override;
  void populateArgSpecData() override;
  void updateFPCMapping(VNBlock* port, const std::string& action) override;
  void validateFPC(const std::string& mode) override;
  std::vector<gxlCPPFcnProtoCtrlArgSpec> getStepArgSpecs() const override {
    return cachedArgSpecs_.inPositionOrder();
  }

  const std::string& getSoftwareArtifactName() const { return softwareArtifactName_; }
  void setSoftwareArtifactName(const std::string& name) { softwareArtifactName_ = name; }
  const std::string& getDummyName() const { return dummyName_; }
  void setDummyName(const std::string& name) { dummyName_ = name; }

  BlockMappingList& getInportVecMutable() { return inports_; }
  BlockMappingList& getOutportVecMutable() { return outports_; }
  BlockMappingList& getFcnCallsVecMutable() { return fcnCallInports_; }
  BlockMappingList& getRTBVecMutable() { return rtbMappings_; }
  EntryPointList& getInitializationFcnsVecMutable() { return oneShotFcns_; }
  EntryPointList& getTerminateFcnsVecMutable() { return oneShotFcns_; }
  PeriodicList& getOutputFcnsVecMutable() { return outputFcns_; }
  PeriodicList& getUpdateFcnsVecMutable() { return updateFcns_; }
  EntryPointList& getResetFcnsVecMutable() { return resetFcns_; }
  VantorFunctionList& getVnFcnsVecMutable() { return vantorFcns_; }
  VantorFunctionList& getFcnCallBlkVecMutable() { return vantorFcns_; }
  // The step function's argument specifications.
  CachedArgSpecs& getCachedArgSpecs() { return cachedArgSpecs_; }

  // ---- What the lists' entries tell the mapping that holds them.
  // Whether one of its lists holds the entry: its parent link stands while it does.
  bool lists(const FunctionMapping& entry) const;
  bool lists(const BlockMapping& entry) const;
  // The entry is being destroyed: it leaves every list.
  void forgetEntry(const FunctionMapping& entry);
  void forgetEntry(const BlockMapping& entry);
  void entryRenamed(const FunctionMapping& entry);

  // ---- Entry-point collections (CppModelMappingCollections.cpp) and their legacy names
  // (forwarded to the legacy layer, CppModelMappingHigherLayers.cpp)
  // The first one-shot entry of that name, else a new one (not appended) announced by
  // "EPFMappingEntityAdded"; `created` tells which.
  EntryPointMapping* createOrGetInitializeFunctionMapping(bool& created);
  EntryPointMapping* createOrGetTerminateFunctionMapping(bool& created);
  // The same without the event: the caller announces the entry once it is listed.
  EntryPointMapping* findOrMakeInitializeFunctionMapping(bool& created);
  EntryPointMapping* findOrMakeTerminateFunctionMapping(bool& created);
  // Kind 0 step, 1 output, 2 update; null for any other kind.
  PeriodicFunctionMapping* createPeriodicFunctionMapping(int kind, int taskNumber, bool noSuffix,
                                                         bool inherit);
  // The same, with `inherit` taking the code function text of `onlyOutput` in place of the
  // list's only output function: for a pass that has the new list in hand.
  PeriodicFunctionMapping* createPeriodicFunctionMapping(int kind, int taskNumber, bool noSuffix,
                                                         bool inherit,
                                                         const PeriodicFunctionMapping* onlyOutput);
  EntryPointMapping* createResetFunctionMapping(const std::string& name);
  // The first function mapping named after the block's function, else a new one (not
  // appended, no event).
  VantorFunctionMapping* createOrGetFunctionMappingFromBlock(const VNBlock* block);
  // Appends an output function ("Step" when output and update are combined) and announces it.
  void addOutputFunctionMapping();
  // Takes the terminate entry out of the one-shot list and announces it; then it goes to the
  // scripting side.
  void clearTerminateFcns();
  std::vector<EntryPointMapping*> getInitFcnsVec() const;
  std::vector<EntryPointMapping*> getTerminateFcnsVec() const;
  // The first output function's code function text is a whole prototype.
  bool isStepFcnPrototypePresent() const;
  // Names read from the legacy function-prototype control object while the model's
  // step-function prototype control setting is on; empty otherwise.
  std::u16string populateStepPrototypeFromFPC() const;
  std::u16string populateInitializeNameFromFPC() const;
  // ---- end of the entry-point collections

 private:
  DataDefaults* linkedDataDefaults() const;

  BlockMappingList inports_{this, ListOwnership::RefersTo};
  BlockMappingList outports_{this, ListOwnership::RefersTo};
  // The root ports' checksum texts as the last structural checksum offered them; a copy of the
  // mapping starts without.
  mutable KeptOfferedTexts offeredTexts_;
  BlockMappingList fcnCallInports_{this, ListOwnership::RefersTo};
  BlockMappingList rtbMappings_{this, ListOwnership::RefersTo};
  EntryPointList oneShotFcns_{this, ListOwnership::Owns};
  PeriodicList outputFcns_{this, ListOwnership::Owns};
  PeriodicList updateFcns_{this, ListOwnership::Owns};
  EntryPointList resetFcns_{this, ListOwnership::Owns};
  VantorFunctionList vantorFcns_{this, ListOwnership::Owns};
  CodeSpecifications::DeploymentType deploymentType_{0};
  std::string softwareArtifactName_;
  std::shared_ptr<DataDefaults> dataDefaults_;
  std::string dummyName_;
  std::map<VNBlock*, std::u16string> functionMap_;
  std::shared_ptr<CppClassReference> classReference_;
  std::map<VNBlock*, VNBlock*> blockToParentSubsystem_;
  CachedArgSpecs cachedArgSpecs_;
};

}  // namespace codemapping_cpp
