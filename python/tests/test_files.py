import json
import shutil

import pytest

import vantor
from conftest import CONTROLLER, EXAMPLES


def test_edits_saved_from_python_match_the_same_edits_through_the_command_line(tmp_path, cli):
    model = vantor.open(str(CONTROLLER))
    model.mapping.Inports[0].MessageCustomization.MaxMsgNum = 32
    model.save(str(tmp_path / "python.json"))
    cli("set", CONTROLLER, "Inports(1).MessageCustomization.MaxMsgNum", "32",
        "-o", tmp_path / "cli.json")
    assert (tmp_path / "python.json").read_bytes() == (tmp_path / "cli.json").read_bytes()

    model = vantor.open(str(CONTROLLER))
    prototype = vantor.new("FunctionPrototype", Prototype="y = scale(x)")
    model.mapping.addVantorFunctionMapping("scale", prototype)
    model.save(str(tmp_path / "python.json"))
    cli("call", CONTROLLER, "addVantorFunctionMapping", "scale",
        'new:FunctionPrototype{"Prototype": "y = scale(x)"}', "-o", tmp_path / "cli.json")
    assert (tmp_path / "python.json").read_bytes() == (tmp_path / "cli.json").read_bytes()


def test_block_edits_from_python_match_the_command_lines(tmp_path, cli):
    block = '{"type": "Outport", "name": "Fault", "port": 3, "sid": "20"}'
    model = vantor.open(str(CONTROLLER))
    model.add_block(block)
    model.remove_block("controller/Status")
    # The mapping follows the edits: the new port is mapped, the removed one is gone.
    assert [port.block for port in model.mapping.Outports] == ["Torque", "Fault"]
    model.save(str(tmp_path / "python.json"))
    cli("edit", CONTROLLER, "add-block", block, "-o", tmp_path / "added.json")
    cli("edit", tmp_path / "added.json", "remove-block", "controller/Status",
        "-o", tmp_path / "cli.json")
    assert (tmp_path / "python.json").read_bytes() == (tmp_path / "cli.json").read_bytes()


def test_an_unchanged_model_saves_as_it_was_read(tmp_path, model):
    model.save(str(tmp_path / "same.json"))
    assert (tmp_path / "same.json").read_bytes() == CONTROLLER.read_bytes()


def test_a_failed_save_or_open_raises_and_writes_nothing(tmp_path, model):
    target = tmp_path / "missing-folder" / "out.json"
    try:
        model.save(str(target))
        assert False, "the save should fail"
    except vantor.Error as error:
        assert error.id and error.message
    assert not target.parent.exists()
    try:
        vantor.open(str(tmp_path / "absent.model.json"))
        assert False, "the open should fail"
    except vantor.Error as error:
        assert "absent.model.json" in error.message
    # The failed open left the feature levels as the model was opened at: a new port gets the
    # customisation of the controller's CppIOCustomization level, not of the default's.
    model.add_block('{"type": "Outport", "name": "Fault", "port": 3, "sid": "20"}')
    assert model.mapping.Outports[-1].MessageCustomizationKind == "POSIX Message"


def test_the_plugin_loads_from_the_path_given(python):
    failed = python("import vantor\n"
                    "try:\n"
                    "    vantor.load_plugin('/nonexistent/libplugin.so')\n"
                    "except vantor.Error as error:\n"
                    "    print(error.id, error.args[0])\n")
    assert failed.stdout.split() == ["vantor:cli:PluginLoadFailed", "/nonexistent/libplugin.so"]
    loaded = python("import vantor; print(vantor.load_plugin() == vantor.load_plugin())")
    assert loaded.stdout.strip() == "True", loaded.stderr


def test_a_save_elsewhere_keeps_the_references_leading_to_their_files(tmp_path):
    models, out = tmp_path / "models", tmp_path / "out"
    models.mkdir()
    out.mkdir()
    for name in ("middle.model.json", "leaf.model.json"):
        shutil.copy(EXAMPLES / "hierarchy" / name, models / name)
    model = vantor.open(str(models / "middle.model.json"))
    model.save(str(out / "middle.json"))
    assert references(out / "middle.json") == ["../models/leaf.model.json"]
    vantor.open(str(out / "middle.json"))

    # A reference that leads nowhere from the new place is told, and the file is written.
    (models / "leaf.model.json").unlink()
    with pytest.warns(UserWarning, match="no model file is at .*leaf.model.json"):
        model.save(str(out / "again.json"))
    assert references(out / "again.json") == ["../models/leaf.model.json"]


def references(path):
    blocks = json.loads(path.read_text())["blocks"]
    return [block["modelFile"] for block in blocks if "modelFile" in block]
