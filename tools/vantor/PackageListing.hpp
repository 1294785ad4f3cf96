#pragma once

#include <ostream>

#include <nlohmann/json.hpp>

namespace vantor_cli {

// The package "Vantor.CppModelMapping" as the host's class system sees it.
nlohmann::ordered_json describePackage();
void printPackage(const nlohmann::ordered_json& package, std::ostream& out);

}  // namespace vantor_cli
