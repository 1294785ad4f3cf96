#pragma once

#include <vantor/classsystem.hpp>

namespace codemapping_cpp {

struct Inport;
struct Outport;

// The handle-class objects "InportsMapping" and "OutportsMapping" of the message-port
// mappings: created on first need, shared by the package population and the classes' own
// getters, kept for the life of the process.
template <class P>
vn::mi::HandleClass& messagePortClass();

extern template vn::mi::HandleClass& messagePortClass<Inport>();
extern template vn::mi::HandleClass& messagePortClass<Outport>();

}  // namespace codemapping_cpp
