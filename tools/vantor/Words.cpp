/*
 * Words suggestions and lists for messages; the choice of the nearest name is left to nearestName,
 * and an empty list joins to "".
 */
#include "Words.hpp"

namespace vantor_cli {

std::string didYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  const std::string nearest = nearestName(name, candidates);
  return nearest.empty() ? "" : " Did you mean '" + nearest + "'?";
}

std::string joinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace vantor_cli
