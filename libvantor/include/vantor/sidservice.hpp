#pragma once

#include <string>
#include <string_view>

#include "vantor/export.hpp"

class VNBlock;
class VNRootBD;

// Block identifiers that name a block independently of its name and place. They come from the
// model file's "sid" keys, so they stay the same when the model is saved and loaded again.
namespace SIDServiceVN {

// The block's identifier within its model ("7"); "" for no block.
VANTOR_API std::string getCompactSID(const VNBlock* block);
// The identifier outside the model ("model:7"); "" for no block.
VANTOR_API std::string getFullSID(const VNBlock* block);
// The block of `model` with the compact identifier `sid`, or nullptr.
VANTOR_API VNBlock* getBlockFromCompactSID(const VNRootBD& model, std::string_view sid);

// The block of a loaded model that an identifier "model:7" names, or nullptr.
VANTOR_API VNBlock* getBlockFromFullSID(std::string_view fullSID);

}  // namespace SIDServiceVN
