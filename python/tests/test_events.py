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
