import gc
import inspect

import pytest

import vantor
from conftest import CONTROLLER


def test_properties_read_as_python_types(model):
    mapping = model.mapping
    assert mapping.CppClassReference.ClassName == "TorqueController"
    function = mapping.OutputFunctionMappings[0]
    assert (type(function.Id), type(function.Period), type(function.Prototype)) == (int, float, str)
    assert (function.Id, function.Period, function.Prototype) == (0, 0.01, "Torque = output(Speed)")
    # An enumeration reads as its text, an object as an object.
    inport = mapping.Inports[0]
    assert inport.MessageCustomizationKind == "POSIX Message"
    assert isinstance(inport.MessageCustomization, vantor.Object)
    assert function.ParentMapping == mapping


def test_lists_are_sequences_from_zero(model):
    outports = model.mapping.Outports
    assert len(outports) == 2
    assert repr(outports) == "<vantor.ObjectList of 2 Vantor.CppModelMapping.BlockMapping>"
    assert outports[-1] == outports[1] and outports[0] != outports[1]
    assert [port for port in outports] == [outports[0], outports[1]]
    for index in (2, -3):
        with pytest.raises(IndexError, match="out of a list of 2"):
            outports[index]


@pytest.mark.parametrize("name, value, error", [
    ("Id", "3", TypeError),
    ("Id", True, TypeError),
    ("Id", 2**31, ValueError),
    ("Period", float("nan"), ValueError),
    ("Prototype", 5, TypeError),
])
def test_a_value_of_the_wrong_type_is_refused_and_changes_nothing(model, name, value, error):
    function = model.mapping.OutputFunctionMappings[0]
    before = model.text()
    with pytest.raises(error, match=name):
        setattr(function, name, value)
    assert model.text() == before


def test_set_values_read_back_typed(model):
    inport = model.mapping.Inports[0]
    inport.MessageCustomization.MaxMsgNum = 32
    assert inport.MessageCustomization.MaxMsgNum == 32
    function = model.mapping.OutputFunctionMappings[0]
    function.Period = 1
    assert function.Period == 1.0 and isinstance(function.Period, float)


def test_host_errors_carry_id_arguments_and_message(model):
    inport = model.mapping.Inports[0]
    with pytest.raises(vantor.Error) as raised:
        inport.MessageCustomizationKind = "Carrier pigeon"
    assert raised.value.id.count(":") >= 2
    assert "Carrier pigeon" in raised.value.args
    assert raised.value.message and raised.value.id in str(raised.value)
    assert inport.MessageCustomizationKind == "POSIX Message"

    with pytest.raises(vantor.Error) as raised:
        inport.NoSuchProperty = 1
    assert raised.value.id == "vantor:cli:UnknownProperty"
    assert raised.value.args[:2] == ("NoSuchProperty", "Vantor.CppModelMapping.InportsMapping")


def test_unknown_names_are_attribute_errors(model):
    assert not hasattr(model.mapping, "NoSuchMember")
    with pytest.raises(AttributeError, match="no property or method 'NoSuchMember'"):
        model.mapping.NoSuchMember


def test_methods_are_bound_callables_with_declared_inputs(model):
    mapping = model.mapping
    outport = mapping.Outports[0]
    outport.setMessageCustomizationKind("POSIX Message")
    assert outport.MessageCustomizationKind == "POSIX Message"
    deployments = mapping.allowedDeploymentTypes()
    assert deployments and all(isinstance(text, str) for text in deployments)
    assert mapping.OutputFunctionMappings[0].getCodeFunctionName() == "output"
    with pytest.raises(TypeError, match="takes 1 arguments, 0 given"):
        outport.setMessageCustomizationKind()
    with pytest.raises(TypeError, match="argument 1 of setMessageCustomizationKind"):
        outport.setMessageCustomizationKind(3)


def test_new_objects_take_their_properties_as_keywords(model):
    prototype = vantor.new("FunctionPrototype", Prototype="y = scale(x)")
    assert prototype.Prototype == "y = scale(x)"
    added = model.mapping.addVantorFunctionMapping("scale", prototype)
    assert added.VantorFunctionName == "scale"
    assert added.MappedTo.Prototype == "y = scale(x)"


def test_an_object_released_to_scripts_lives_while_python_holds_it(model):
    mapping = model.mapping
    held = mapping.VantorFunctionCallerMappings[0]
    mapping.removeVantorFunctionMapping(held.VantorFunctionName)
    assert len(mapping.VantorFunctionCallerMappings) == 0
    assert not held.deleted and held.MappedTo is not None


def test_a_reference_to_a_deleted_object_raises_and_never_crashes(model):
    held = model.mapping.Outports[0]
    assert held.block == "Torque"
    model.remove_block("controller/Torque")
    assert held.deleted
    assert "deleted" in repr(held)
    for touch in (lambda: held.VantorFunctionName, lambda: held.unmap,
                  lambda: setattr(held, "VantorFunctionName", "x"), lambda: dir(held)):
        with pytest.raises(vantor.Error) as raised:
            touch()
        assert raised.value.id and raised.value.message


def test_objects_keep_their_model_alive_once_the_model_is_dropped():
    model = vantor.open(str(CONTROLLER))
    mapping = model.mapping
    outports = mapping.Outports
    function = mapping.OutputFunctionMappings[0]
    prototype = vantor.new("FunctionPrototype", Prototype="y = scale(x)")
    added = mapping.addVantorFunctionMapping("scale", prototype)
    heard = []
    connection = function.on("CppModelMappingEntryPointFcnMappingEntityUpdated",
                             lambda source, name: heard.append(source.ParentMapping))
    del model, mapping, added
    gc.collect()
    assert not any(held.deleted for held in (outports[0], function, prototype))
    assert [port.block for port in outports] == ["Torque", "Status"]
    function.Prototype = "Torque = step(Speed)"
    assert function.Prototype == "Torque = step(Speed)" and connection.connected
    assert heard == [function.ParentMapping]
    # An object handed to the model belongs to it: it keeps the model alive too.
    del outports, function, connection, heard
    gc.collect()
    assert not prototype.deleted and prototype.Prototype == "y = scale(x)"


def test_dir_and_describe_come_from_the_class(model):
    function = model.mapping.OutputFunctionMappings[0]
    names = dir(function)
    assert {"Period", "Prototype", "setCodeFunctionName", "on"} <= set(names)
    described = function.describe()
    assert "Period: double" in described and "setCodeFunctionName(text)" in described
    assert "CppModelMappingEntryPointFcnMappingEntityUpdated" in described
    # A method's help speaks Python: its signature, the types its inputs take and what it answers.
    method = model.mapping.addVantorFunctionMapping
    assert str(inspect.signature(method)) == "(arg1, arg2, /)"
    assert method.__doc__.splitlines()[:3] == [
        "Answers Object | None. Takes", "  arg1: str", "  arg2: Object | None, a FunctionPrototype object"]
    kind = model.mapping.Outports[0].setMessageCustomizationKind.__doc__
    assert 'arg1: str, one of "NONE", "POSIX Message", "DDS Message"' in kind
    assert "Vantor.CppModelMapping" not in method.__doc__ + kind
