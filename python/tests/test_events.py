import gc

import pytest

EVENT = "CppModelMappingEntryPointFcnMappingEntityUpdated"


@pytest.fixture
def function(model):
    return model.mapping.OutputFunctionMappings[0]


def test_a_listener_hears_its_event_until_disconnected(function):
    heard = []
    connection = function.on(EVENT, lambda source, name: heard.append((source, name)))
    function.Prototype = "Torque = step(Speed)"
    assert heard == [(function, EVENT)] and connection.connected
    connection.disconnect()
    function.Prototype = "Torque = output(Speed)"
    assert len(heard) == 1 and not connection.connected


def test_a_connection_listens_while_it_is_kept(function):
    heard = []
    with function.on(EVENT, lambda source, name: heard.append(name)):
        function.Prototype = "a = b(c)"
    function.Prototype = "a = d(c)"
    function.on(EVENT, lambda source, name: heard.append(name))  # dropped at once
    gc.collect()
    function.Prototype = "a = e(c)"
    assert heard == [EVENT]


def test_a_failing_listener_is_a_warning_and_the_set_holds(function):
    def fail(source, name):
        raise RuntimeError("listener broke")

    connection = function.on(EVENT, fail)
    with pytest.warns(UserWarning, match="listener broke"):
        function.Prototype = "x = y(z)"
    assert function.Prototype == "x = y(z)"
    connection.disconnect()


def test_an_undeclared_event_is_refused(function):
    import vantor
    with pytest.raises(vantor.Error) as raised:
        function.on("NoSuchEvent", lambda source, name: None)
    assert "NoSuchEvent" in raised.value.args


@pytest.mark.parametrize("ports, event, unmap", [
    ("Outports", "OutportMappingEntityDeleted", "unmapOutports"),
    ("Inports", "InportMappingEntityDeleted", "unmapInports"),
])
def test_a_listener_that_empties_a_port_list_again_meets_only_what_is_left(
        model, ports, event, unmap):
    mapping = model.mapping
    entries = list(getattr(mapping, ports))
    assert entries
    listed_when_heard = []

    def empty_again(source, name):
        listed_when_heard.append(len(getattr(mapping, ports)))
        if len(listed_when_heard) <= 10:  # bounded, should each entry fire more than once
            getattr(mapping, unmap)()

    with mapping.on(event, empty_again):
        getattr(mapping, unmap)()
    assert listed_when_heard == list(range(len(entries) - 1, -1, -1))
    assert len(getattr(mapping, ports)) == 0
    assert all(entry.deleted for entry in entries)


@pytest.mark.parametrize("mapped_before", [False, True], ids=["added", "mapped again"])
def test_a_function_mapping_a_listener_takes_away_is_answered_as_none(model, mapped_before):
    import vantor
    mapping = model.mapping
    if mapped_before:
        function = mapping.VantorFunctionCallerMappings[0]
        name, source, event = function.VantorFunctionName, function, "CppModelMappingVNFcnMappingEntityUpdated"
    else:
        name, source, event = "scale", mapping, "EPFMappingEntityAdded"
    with source.on(event, lambda source, event_name: mapping.removeVantorFunctionMapping(name)):
        answer = mapping.addVantorFunctionMapping(
            name, vantor.new("FunctionPrototype", Prototype=f"y = {name}(x)"))
    assert answer is None
    assert all(f.VantorFunctionName != name for f in mapping.VantorFunctionCallerMappings)
