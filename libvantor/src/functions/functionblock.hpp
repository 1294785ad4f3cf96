#pragma once

// What the host derives from a block that defines or calls a function.
#include <string>

class VNBlock;

namespace vn::detail {

// The block's default prototype: "y = f(u1, u2)" for one output; with several outputs, or when
// asked for no returned value, every output is a pointer argument after the inputs:
// "f(u1, u2, *y1, *y2)". A caller takes the arguments of the model's function block when the
// model has one.
std::string defaultFunctionPrototype(const VNBlock& block, bool noReturnedValue);

}  // namespace vn::detail
