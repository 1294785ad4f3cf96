#pragma once

/// @file
/// The host's interface for integrators, in one include: what a program that works with a
/// model and its mappings reaches for. Each header it includes documents its own part:
///
/// - `<vantor/modelfile.hpp>`: vn::loadModelFile and vn::saveModelFile, model files as
///   docs/model-file.md describes them, the size limit, vn::SaveOptions.
/// - `<vantor/model.hpp>`: the model (VNRootBD) and its blocks (VNBlock).
/// - `<vantor/mappingmanager.hpp>`: a model's mappings by key (vn::MappingManager, reached
///   through VNRootBD::getMappingManager) and their base vn::ModelMapping, whose hooks are what
///   the host asks of a mapping (sync, compile-time sync, validation).
/// - `<vantor/classsystem.hpp>` and `<vantor/qvarray.hpp>`: the scripting side's objects,
///   properties and methods, and its values (qvArray).
/// - `<vantor/diagnostic.hpp>`: vn::IException, which every error raises, and its vn::Diagnostic.
/// - `<vantor/pluginapi.hpp>`: the table of a plug-in's host-facing operations.
/// - `<vantor/text.hpp>`: UTF-8 and UTF-16 conversions that refuse invalid input.
/// - `<vantor/version.hpp>`: vn::kPackageVersion and vn::kHostVersion.
///
/// A mapping plug-in has an interface of its own on top of this one: the C++ mapping's is
/// `<codemapping_cpp/codemapping_cpp.hpp>`.

#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/pluginapi.hpp"
#include "vantor/qvarray.hpp"
#include "vantor/text.hpp"
#include "vantor/version.hpp"
