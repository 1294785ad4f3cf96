import json
import pathlib
import re

import pytest

import vantor
from conftest import CONTROLLER, EXAMPLES

TOP = EXAMPLES / "hierarchy" / "top.model.json"


@pytest.mark.parametrize("example, call, command", [
    (CONTROLLER, lambda model: model.compile(), ["compile", "--json"]),
    (TOP, lambda model: model.compile("simulation", accelerated=True),
     ["compile", "--json", "--target", "simulation", "--accelerated"]),
    (TOP, lambda model: model.compile(target="code"), ["compile", "--json", "--target", "code"]),
    (CONTROLLER, lambda model: model.checksum_items(target="simulation"),
     ["checksum", "--json", "--target", "simulation"]),
    (CONTROLLER, lambda model: model.status(), ["status", "--json"]),
    (CONTROLLER, lambda model: model.argspecs(), ["argspecs", "--json"]),
])
def test_operations_answer_what_the_command_line_prints(cli, example, call, command):
    assert call(vantor.open(str(example))) == json.loads(cli(command[0], example,
                                                             *command[1:]).stdout)


def test_the_checksum_is_the_digest_of_its_items(cli, model):
    digest = model.checksum()
    assert re.fullmatch("[0-9a-f]{32}", digest)
    assert digest == model.checksum_items()["digest"] == cli("checksum", CONTROLLER).stdout.strip()
    model.mapping.Outports[1].MessageCustomization.QueueName = "/elsewhere"
    assert model.checksum() != digest


@pytest.mark.parametrize("example, operation, command", [
    ("ports.model.json", lambda model: model.sync(), ["sync"]),
    ("legacy-default.model.json", lambda model: model.sync(), ["sync"]),
    ("basic.model.json", lambda model: model.compile(), ["compile"]),
])
def test_operations_leave_the_model_as_the_command_line_writes_it(tmp_path, cli, example,
                                                                  operation, command):
    # The controller sets CppIOCustomization to 2, which these examples leave at its default:
    # each opens at its own levels, as in a process of its own.
    vantor.open(str(CONTROLLER))
    model = vantor.open(str(EXAMPLES / example))
    operation(model)
    model.save(str(tmp_path / "python.json"))
    cli(command[0], EXAMPLES / example, *command[1:], "-o", tmp_path / "cli.json")
    assert (tmp_path / "python.json").read_bytes() == (tmp_path / "cli.json").read_bytes()


def test_the_status_follows_the_model_as_it_changes():
    model = vantor.open(str(EXAMPLES / "legacy-default.model.json"))
    assert model.status()["legacyObject"] is True
    model.sync()  # takes the legacy object over
    assert model.status()["legacyObject"] is False


def test_the_events_a_sync_fires_reach_python_listeners():
    model = vantor.open(str(EXAMPLES / "basic.model.json"))
    heard = []
    connections = [model.mapping.on(event, lambda source, name: heard.append((source, name)))
                   for event in ("EPFMappingEntityAdded", "CppModelMappingSynced")]
    model.sync()
    # The initialize and the terminate entry, then the sync itself.
    assert heard == [(model.mapping, "EPFMappingEntityAdded")] * 2 + [
        (model.mapping, "CppModelMappingSynced")]
    for connection in connections:
        connection.disconnect()


def test_a_listener_that_fails_during_a_sync_is_a_warning():
    model = vantor.open(str(EXAMPLES / "basic.model.json"))

    def fail(source, name):
        raise RuntimeError("listener broke")

    with model.mapping.on("CppModelMappingSynced", fail), \
            pytest.warns(UserWarning, match="listener broke"):
        model.sync()
    assert len(model.mapping.OneShotFunctionMappings) == 2  # initialize and terminate


def broken_class_name(model):
    model.mapping.CppClassReference.ClassName = "class"


@pytest.mark.parametrize("options, command", [
    ({}, []),
    ({"stage": "codegen"}, ["--stage", "codegen"]),
    ({"final": True, "target": "code"}, ["--final", "--target", "code"]),
])
def test_validation_finds_the_problems_the_command_line_prints(tmp_path, cli, options, command):
    model = vantor.open(str(CONTROLLER))
    assert model.validate(**options) == []
    broken_class_name(model)
    model.save(str(tmp_path / "broken.json"))
    problems = model.validate(**options)
    assert problems == [line.split(": error: ", 1)[1] for line in
                        cli("validate", tmp_path / "broken.json", *command, check=False)
                        .stdout.splitlines()]
    assert problems and problems[0].startswith("CppClassReference.ClassName: ")


def test_the_step_arguments_follow_an_added_port(model):
    model.add_block('{"type": "Inport", "name": "Load", "port": 9}')
    assert [(spec["name"], spec["port"]) for spec in model.argspecs()] == [
        ("Torque", {"type": "Outport", "number": 1}), ("Speed", {"type": "Inport", "number": 1}),
        ("Load", {"type": "Inport", "number": 9})]
    assert model.validate(fpc="simulation") == []
    # The controller's step function returns its DDS port: code generation refuses it.
    with pytest.raises(vantor.Error, match="message port controller/Torque") as raised:
        model.validate(fpc="codegen")
    assert raised.value.id == "vantor:codegen:MessagePortInStepPrototype"


# A step prototype whose output names no port: the step function refuses each root port that
# would join or leave it, and the edit is undone with its mappings.
@pytest.mark.parametrize("edit", [
    lambda model: model.add_block('{"type": "Inport", "name": "Extra", "port": 3}'),
    lambda model: model.add_block('{"type": "Outport", "name": "Extra", "port": 4}'),
    lambda model: model.remove_block("controller/Speed"),
    lambda model: model.remove_block("controller/Status"),
])
def test_an_edit_that_the_step_function_refuses_leaves_the_model_as_it_was(model, edit):
    model.mapping.OutputFunctionMappings[0].Prototype = "y = f(Speed)"
    before = model.text()
    with pytest.raises(vantor.Error, match='"y" of the prototype') as raised:
        edit(model)
    assert raised.value.id == "tessaldictionary:mapping:ArgumentNotAPort"
    assert model.text() == before


@pytest.mark.parametrize("call, error, match", [
    (lambda model: model.compile(target="gpu"), ValueError, "unknown compile target 'gpu'"),
    (lambda model: model.checksum(target=""), ValueError, "none, simulation or code"),
    (lambda model: model.validate(stage="codegen", final=True), ValueError, "not both"),
    (lambda model: model.validate(fpc="codegen", final=True), ValueError, "without stage"),
    (lambda model: model.compile(target="code", accelerated=True), vantor.Error,
     "cannot be accelerated"),
])
def test_a_refused_operation_raises_and_changes_nothing(model, call, error, match):
    before = model.text()
    with pytest.raises(error, match=match) as raised:
        call(model)
    if error is vantor.Error:
        assert raised.value.id == "vantor:compile:AcceleratedCode"
    assert model.text() == before


@pytest.mark.parametrize("options, command", [
    ({}, ["compile"]),
    ({"sync": True}, ["compile", "--sync"]),
])
def test_compiling_leaves_the_model_as_the_command_line_writes_it(tmp_path, cli, options,
                                                                   command):
    model = vantor.open(str(EXAMPLES / "legacy-args.model.json"))
    model.compile(**options)
    model.save(str(tmp_path / "python.json"))
    cli(command[0], EXAMPLES / "legacy-args.model.json", *command[1:], "-o",
        tmp_path / "cli.json")
    assert (tmp_path / "python.json").read_bytes() == (tmp_path / "cli.json").read_bytes()


@pytest.mark.parametrize("kind", ["chartix", "modelref"])
def test_the_package_checks_pass_where_the_command_line_passes(cli, kind):
    vantor.open(str(TOP)).check(kind)
    cli("check", TOP, kind)


def test_an_unknown_check_is_refused():
    with pytest.raises(ValueError, match="unknown check 'spelling'"):
        vantor.open(str(TOP)).check("spelling")


def test_the_legacy_parameter_answers_as_the_command_line(tmp_path, cli):
    model = vantor.open(str(CONTROLLER))
    assert model.legacy_get() == json.loads(cli("legacy", "get", CONTROLLER, "--json").stdout)
    model.legacy_set({"class": "ModelCPPVoidClass", "functionName": "tick", "className": "Ctl"})
    stored = json.loads(model.text())["legacyFunctionControl"]
    assert (stored["class"], stored["functionName"]) == ("ModelCPPDefaultClass", "tick")
    assert model.mapping.CppClassReference.ClassName == "Ctl"
    model.legacy_delete()
    assert model.status()["legacyObject"] is False
    model.legacy_clear()
    assert model.mapping.OneShotFunctionMappings[0].Prototype == ""
    with pytest.raises(vantor.Error, match='unknown key "colour"'):
        model.legacy_set({"class": "ModelCPPArgsClass", "colour": 1})


def test_generation_writes_what_the_command_line_writes(tmp_path, cli):
    model = vantor.open(str(TOP))
    summary = model.generate(str(tmp_path / "python"), sync=True)
    printed = json.loads(cli("generate", TOP, "--sync", "-o", tmp_path / "cli", "--json").stdout)
    assert [c["class"] for c in summary["classes"]] == ["top", "middle", "leaf"]
    assert summary["classes"] == printed["classes"]
    for file in summary["files"]:
        name = pathlib.Path(file["path"]).name
        assert file["written"] and file["change"] == "new"
        assert (tmp_path / "python" / name).read_bytes() == (tmp_path / "cli" / name).read_bytes()
    again = model.generate(str(tmp_path / "python"), dry_run=True)
    assert {f["change"] for f in again["files"]} == {"unchanged"} and again["dryRun"]


def test_a_generation_with_problems_raises_them_and_writes_nothing(tmp_path):
    model = vantor.open(str(EXAMPLES / "functions.model.json"))
    with pytest.raises(vantor.Error, match='names no input or output argument') as raised:
        model.generate(str(tmp_path / "out"), sync=True)
    assert raised.value.id == "vantor:codegen:NotGenerated"
    assert not (tmp_path / "out").exists()
    bare = vantor.open(str(TOP))
    with pytest.raises(vantor.Error, match="no C\\+\\+ mapping; use --sync"):
        bare.generate(str(tmp_path / "out"))
    bare.sync()
    assert bare.generate(str(tmp_path / "out"))["classes"][0]["class"] == "top"
