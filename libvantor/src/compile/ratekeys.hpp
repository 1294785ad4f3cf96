#pragma once

// The keys under which a model remembers the task identifier of each rate and partition:
// "continuous", "triggered", "periodic PERIOD[ OFFSET]", "partition NAME" and "event NAME",
// numbers in their shortest form and an offset of 0 left out, so that each rate has one key.
#include <string>
#include <string_view>

#include "vantor/model.hpp"

namespace vn::detail {

std::string continuousKey();
std::string triggeredKey();
std::string periodicKey(const VNSampleTime& sampleTime);
std::string partitionKey(std::u16string_view name);
std::string eventKey(std::u16string_view identifier);

// True for a key that one of the functions above writes.
bool isTaskIdentifierKey(std::string_view key);

// Letters, digits and '_', not starting with a digit.
bool isIdentifier(std::u16string_view name);

}  // namespace vn::detail
