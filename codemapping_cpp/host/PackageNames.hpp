#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace codemapping_cpp {

// The package of every scripting class and enumeration type of this library, below the host's
// root package.
inline constexpr std::string_view kRootPackageName = "Vantor";
inline constexpr std::string_view kPackageName = "CppModelMapping";

// A short scripting name, given as a string literal.
template <std::size_t N>
struct ScriptName {
  char text[N];
  consteval ScriptName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace detail {

template <ScriptName Name>
inline constexpr auto kQualifiedName = [] {
  constexpr std::string_view shortName = Name.view();
  std::array<char, kRootPackageName.size() + kPackageName.size() + shortName.size() + 3> text{};
  auto out = std::copy(kRootPackageName.begin(), kRootPackageName.end(), text.begin());
  *out++ = '.';
  out = std::copy(kPackageName.begin(), kPackageName.end(), out);
  *out++ = '.';
  std::copy(shortName.begin(), shortName.end(), out);
  return text;
}();

}  // namespace detail

// "Vantor.CppModelMapping." and the short name, made at compile time: each class and each
// enumeration type spells its name once.
template <ScriptName Name>
inline constexpr const char* inPackage = detail::kQualifiedName<Name>.data();

// An enumeration type of the package, under its short and its qualified name.
template <ScriptName Name>
struct PackageEnum {
  static constexpr std::string_view shortName = Name.view();
  static constexpr const char* name = inPackage<Name>;
};

// A class of the package names itself by `static constexpr char kScriptName[]`.
template <class T>
concept PackageClass = requires {
  T::kScriptName;
};

template <PackageClass T>
inline constexpr const char* scriptClassName = inPackage<T::kScriptName>;

}  // namespace codemapping_cpp
