#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace obex {
class COSPackage;
}

namespace vantor_cli {

// The package "Vantor.CppModelMapping", loaded on first use; raises "vantor:cli:PackageNotFound"
// when the class system does not know it.
obex::COSPackage& loadPackage();

// The package "Vantor.CppModelMapping" as the host's class system sees it.
nlohmann::ordered_json describePackage();
void printPackage(const nlohmann::ordered_json& package, std::ostream& out);

// The qualified name of a class: the name itself when the class system knows it, else the name
// of the package's class with that short name; an unknown name is given back as it is.
std::string qualifiedClassName(std::string_view name);

}  // namespace vantor_cli
