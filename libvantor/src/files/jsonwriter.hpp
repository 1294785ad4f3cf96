#pragma once

// JSON text of the files the host writes: laid out as nlohmann's dump(2) lays it out, with every
// double in the shortest form that reads back as the same number.
#include <string>

#include <nlohmann/json.hpp>

namespace vn::detail {

// A finite double: its shortest digits, laid out as a JSON number that always shows it is one
// ("1.0", "0.001", "1e-05", "1.5e+300"). Not finite: "null", as JSON has no such numbers.
std::string numberText(double number);

// The value indented by two blanks per level.
std::string jsonText(const nlohmann::ordered_json& value);

}  // namespace vn::detail
