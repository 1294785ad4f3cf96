/*
 * Passes a change to the parent's mapping manager, treating a missing parent and a missing manager
 * alike.
 */
#include "mapping/ModelChange.hpp"

#include <vantor/mappingmanager.hpp>

#include "mapping/CppModelMapping.hpp"

namespace codemapping_cpp {

bool markModelChanged(const CppModelMapping* parent) {
  vn::MappingManager* manager = parent ? parent->getMappingManager() : nullptr;
  if (!manager) return false;
  manager->setDirty();
  return true;
}

}  // namespace codemapping_cpp
