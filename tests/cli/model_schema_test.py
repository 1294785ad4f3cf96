#!/usr/bin/env python3
"""Checks that docs/model.schema.json describes exactly what vantor save writes.

Validates every example model, each saved again by vantor, and a model saved after edits that
give every kind of saved value; the schema must also refuse values a save never writes.
Exits 77 (skipped) when the jsonschema module is not installed.
"""
import argparse
import copy
import json
import pathlib
import subprocess
import sys

try:
    import jsonschema
except ImportError:
    print("skipped: the Python module jsonschema is not installed "
          "(Debian package python3-jsonschema; scripts/bootstrap installs it)")
    sys.exit(77)

# Edits after which a saved model holds every kind of value the saved form has.
EDITS = """\
load {model}
set 'VantorFunctionCallerMappings(1).MappedTo' null
set 'OutputFunctionMappings(1).Id' -7
set 'OutputFunctionMappings(1).Period' 0.30000000000000004
set 'Inports(1).MessageCustomization.MaxMsgNum' 4294967295
call addVantorFunctionMapping scale 'new:FunctionPrototype{{"Prototype": "y = scale(x)"}}'
save -o {out}
"""

# Values a save never writes, each put in place of a value of the controller example.
REFUSED = [
    ("an int32 out of range", ["Id"], {"int32": 2147483648}),
    ("a uint32 below zero", ["MaxMsgNum"], {"uint32": -1}),
    ("a number as text", ["Period"], {"double": "0.01"}),
    ("a reference to no object", ["Inports"],
     {"class": "Vantor.CppModelMapping.BlockMapping", "refs": [0]}),
]


def vantor(exe, *arguments, script=None):
    run = subprocess.run([exe, *arguments], input=script, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"vantor {' '.join(arguments)} failed ({run.returncode}): {run.stderr}")
    return run.stdout


def errors_of(validator, model):
    return [f"{'/'.join(map(str, error.absolute_path))}: {error.message}"
            for error in validator.iter_errors(model)]


def replace_first(model, key, value):
    """A copy of the model whose first saved property `key` holds `value`."""
    changed = copy.deepcopy(model)
    for mapping in changed.get("mappings", []):
        for saved in mapping["objects"]:
            if key in saved["properties"]:
                saved["properties"][key] = value
                return changed
    sys.exit(f"no saved property {key}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vantor", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    schema = json.loads(pathlib.Path(args.schema).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)

    files = {}
    for example in sorted(pathlib.Path(args.examples).glob("*.model.json")):
        files[str(example)] = json.loads(example.read_text())
        files[f"{example.name} saved again"] = json.loads(vantor(args.vantor, "save", str(example), "-o", "-"))
    controller = pathlib.Path(args.examples) / "controller.model.json"
    edited = work / "edited.model.json"
    vantor(args.vantor, "run", script=EDITS.format(model=controller, out=edited))
    files["the controller after edits"] = json.loads(edited.read_text())

    failures = []
    for name, model in files.items():
        failures += [f"{name}: {error}" for error in errors_of(validator, model)]
    for what, (key,), value in REFUSED:
        if not errors_of(validator, replace_first(files[str(controller)], key, value)):
            failures.append(f"the schema accepts {what}")
    for failure in failures:
        print(failure)
    print(f"{len(files)} model files checked, {len(REFUSED)} refusals; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
