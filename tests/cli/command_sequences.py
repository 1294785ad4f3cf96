#!/usr/bin/env python3
"""Random sequences of vantor commands on the example models, checked at every step.

    command_sequences.py cli --vantor VANTOR [options]
    command_sequences.py listeners --vantor VANTOR [options]   (the module vantor on PYTHONPATH)

cli: each sequence takes a copy of an example through random commands (set, call, edit, sync,
compile, legacy, save). A step runs one to three of them in one process, as a script: load the
file, the commands, show --json, save. A step may be refused (exit 1, a message, nothing
written); otherwise every file it saved must load back and save again to the same bytes, and
show --json of the file the step ends with must print what the step's process showed.

listeners: the same kinds of commands through the Python module, on a model whose objects have
random listeners that edit the mapping while the commands' events fire. After each command the
model's text must load back (through the command line and the module) and save again to the
same bytes, and show --json of it must print the mapping's saved form in the text; a refused
command that is one change, and during which no listener edited, leaves the text as it was.

The run is bounded by --sequences and --steps, or by --seconds; sequence N of a run uses the
seed --seed plus N, so `--seed S --sequences 1` repeats sequence 0 of seed S alone. A failing
sequence prints its seed and what repeats it, and keeps its files under --work. SEQUENCES_VERBOSE=1
in the environment prints every step.
"""
import argparse
import json
import os
import pathlib
import random
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"

# Properties of the model mapping whose saved references are the elements of a list.
LIST_PROPERTIES = {"Inports", "Outports", "FcnCallInports", "OneShotFunctionMappings",
                   "OutputFunctionMappings", "VantorFunctionCallerMappings",
                   "UpdateFunctionMappings", "ResetFunctions"}
TEXT_TYPES = {"char", "ObexFactoryString scalar", "ObexFactoryString vector"}
TEXTS = ["", "step", "run", "y = step(u)", "y = f(u)", "run()", "Torque = step(Speed)",
         "y = scale(x)", "init", "Ctl", "app::core", "Controller", "bad name", "1x", "x y",
         "\u00fcber", "$f", "USE_DEFAULT_FROM_FUNCTION_CLASSES", "Step", "Output1", 'a"b',
         "auto", "/queue", "Topic", "ReaderWriterPath", "QueueName", "MaxMsgNum", "Priority",
         "ConfigurationMode", "y = step(const *u)", "f(&x, *y)", "scale"]
# As the command line reads them; some are refused.
NUMBERS = {
    "int32 scalar": ["-1", "0", "1", "7", "1073741824", "2147483647", "-2147483648",
                     "2147483648"],
    "uint32 scalar": ["0", "1", "8", "32", "4294967295", "4294967296", "-1"],
    "double scalar": ["0", "0.01", "0.1", "0.5", "0.2", "1e-3", "-1", "0.30000000000000004",
                      "nan", "1e400"],
    "logical scalar": ["true", "false", "1", "0", "maybe"],
}
BLOCK_TYPES = ["Inport", "Outport", "Gain", "SubSystem", "FunctionCaller", "RateTransition",
               "Constant"]
SAMPLE_TIMES = [None, 0.01, 0.1, 0.5, [0.1, 0.05], "continuous", "constant", "triggered",
                "inherited"]
FUNCTION_NAMES = ["scale", "f", "g"]
LEGACY_CLASSES = ["ModelCPPDefaultClass", "ModelCPPArgsClass", "ModelCPPVoidClass"]
MESSAGE_CLASSES = ["Vantor.CppModelMapping.PosixMessage", "Vantor.CppModelMapping.DDSMessage"]


class Failure(Exception):
    pass


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, text=True, **options)


def count(tally, key, by=1):
    tally[key] = tally.get(key, 0) + by


class Package:
    """The classes of the package as `vantor package --json` lists them."""

    def __init__(self, vantor):
        listing = json.loads(run([vantor, "package", "--json"]).stdout)
        self.classes = {c["name"]: c for c in listing["classes"]}
        self.enums = {e["name"]: [v["text"] for v in e["values"]] for e in listing["enums"]}
        # Scripts construct the classes that have the private delete method, as `new:` does.
        self.constructible = [n for n, c in self.classes.items()
                              if any(m["name"] == "delete" for m in c["methods"])]

    def chain(self, name):
        while name in self.classes:
            yield self.classes[name]
            name = self.classes[name].get("superclass")

    def properties(self, name):
        return [p for c in self.chain(name) for p in c["properties"]
                if p["name"] != "ParentMapping"]

    def methods(self, name):
        return [m for c in self.chain(name) for m in c["methods"] if m["name"] != "delete"]

    def events(self, name):
        return [e for c in self.chain(name) for e in c.get("events", [])]

    def constructible_as(self, name):
        """The constructible classes that are, or derive from, a class (all for none)."""
        found = [n for n in self.constructible if any(c["name"] == name for c in self.chain(n))]
        return found or self.constructible


def object_paths(saved):
    """(PATH, class) of every object of a saved mapping reached from the mapping, once each."""
    objects = {o["id"]: o for o in saved["objects"]}
    found, seen = [("", objects[1]["class"])], {1}

    def walk(saved_object, path):
        for name, value in saved_object["properties"].items():
            if name == "ParentMapping" or not isinstance(value, dict) or "refs" not in value:
                continue
            listed = name in LIST_PROPERTIES
            for index, ref in enumerate(value["refs"] if listed else value["refs"][:1], 1):
                if ref not in objects or ref in seen:
                    continue
                seen.add(ref)
                child = f"{name}({index})" if listed else name
                child = f"{path}.{child}" if path else child
                found.append((child, objects[ref]["class"]))
                walk(objects[ref], child)

    walk(objects[1], "")
    return found


def block_paths(model):
    """(full path, block) of every block of a model file, as `vantor edit` names them."""
    paths = []

    def walk(blocks, prefix):
        for block in blocks:
            path = prefix + "/" + block["name"].replace("/", "//")
            paths.append((path, block))
            walk(block.get("blocks", []), path)

    walk(model.get("blocks", []), model["name"].replace("/", "//"))
    return paths


class Generator:
    """Random commands for a model, from its file and its mapping's saved form."""

    def __init__(self, rng, package, others):
        self.rng, self.package, self.others = rng, package, others
        self.made = 0

    def fresh(self, stem):
        self.made += 1
        return f"{stem}{self.made}"

    def chance(self, p):
        return self.rng.random() < p

    def saved_value(self, ptype):
        """A value of a type as the saved properties of `new:CLASS{JSON}` hold it."""
        if ptype in ("int32 scalar", "uint32 scalar"):
            return {ptype.split()[0]: self.rng.choice([0, 1, 4, 7])}
        if ptype == "double scalar":
            return self.rng.choice([0.01, 0.1, 0.5, -1.0])
        if ptype == "logical scalar":
            return self.chance(0.5)
        if ptype in self.package.enums:
            return self.rng.choice(self.package.enums[ptype])
        return self.rng.choice(TEXTS)

    def new_object(self, classes):
        """`new:CLASS{JSON}` of one of the classes, some of its plain properties given."""
        name = self.rng.choice(classes)
        fields = {p["name"]: self.saved_value(p["type"]) for p in self.package.properties(name)
                  if (p["type"] in NUMBERS or p["type"] in TEXT_TYPES or
                      p["type"] in self.package.enums) and self.chance(0.4)}
        return f"new:{name.rsplit('.', 1)[1]}{json.dumps(fields)}"

    def value(self, ptype, paths):
        """A value of a declared type as the command line reads it."""
        if ptype in NUMBERS:
            return self.rng.choice(NUMBERS[ptype])
        if ptype in self.package.enums:
            return "NoSuchValue" if self.chance(0.05) else \
                self.rng.choice(self.package.enums[ptype])
        if ptype in TEXT_TYPES:
            return self.rng.choice(TEXTS)
        if self.chance(0.2):
            return "null"
        if self.chance(0.4) and paths:
            return "@" + self.rng.choice(paths)[0]
        return self.new_object(self.package.constructible_as(ptype))

    def set_command(self, paths):
        path, cls = self.rng.choice(paths)
        props = self.package.properties(cls)
        if not props:
            return None
        prop = self.rng.choice(props)
        if prop["name"] == "MessageCustomization":
            value = "null" if self.chance(0.2) else self.new_object(MESSAGE_CLASSES)
        else:
            value = self.value(prop["type"], paths)
        return ["set", f"{path}.{prop['name']}" if path else prop["name"], value]

    def call_command(self, paths):
        path, cls = self.rng.choice(paths)
        methods = self.package.methods(cls)
        if not methods:
            return None
        method = self.rng.choice(methods)
        arguments = [self.value(t, paths) for t in method["inputs"][1:]]
        return ["call", f"{path}.{method['name']}" if path else method["name"], *arguments]

    def block(self):
        kind = self.rng.choice(BLOCK_TYPES)
        block = {"type": kind, "name": self.fresh("B")}
        if kind in ("Inport", "Outport"):
            block["port"] = self.rng.randint(1, 4)
        sample = self.rng.choice(SAMPLE_TIMES)
        if sample is not None:
            block["sampleTime"] = sample
        if kind == "Inport" and self.chance(0.3):
            block["outputFunctionCall"] = True
        if kind == "SubSystem" and self.chance(0.5):
            block["isVantorFunction"] = True
            block["functionName"] = self.rng.choice(FUNCTION_NAMES + [self.fresh("fn")])
        if kind == "FunctionCaller":
            block["functionName"] = self.rng.choice(FUNCTION_NAMES)
        return block

    def edit_command(self, model, directory):
        blocks = block_paths(model)
        roll = self.rng.random()
        if roll < 0.35 or not blocks:
            return ["edit", "add-block", json.dumps(self.block())]
        path = self.rng.choice(blocks)[0]
        if roll < 0.6:
            return ["edit", "remove-block", path] + (["--silent"] if self.chance(0.2) else [])
        if roll < 0.9:
            key, value = self.rng.choice([
                ("name", self.fresh("R")), ("port", str(self.rng.randint(1, 4))),
                ("functionName", self.rng.choice(FUNCTION_NAMES)),
                ("outputFunctionCall", self.rng.choice(["true", "false"])),
                ("isVantorFunction", self.rng.choice(["true", "false"])),
                ("type", self.rng.choice(BLOCK_TYPES))])
            return ["edit", "set-block", path, f"{key}={value}"]
        return ["edit", "move-block", path, str(self.rng.choice(self.others)),
                "--other-output", str(directory / (self.fresh("other-") + ".json"))]

    def legacy_object(self, model):
        """A function-prototype control object as a model file holds it."""
        ports = [b["name"] for _, b in block_paths(model) if b["type"] in ("Inport", "Outport")]
        legacy = {"class": self.rng.choice(LEGACY_CLASSES)}
        for key in ("functionName", "className", "namespace", "initFunctionName"):
            if self.chance(0.6):
                legacy[key] = self.rng.choice(["run", "step", "Ctl", "app", "", "init", "x y"])
        if self.chance(0.2):
            legacy["locked"] = True
        if ports and self.chance(0.6):
            legacy["arguments"] = [
                {"argName": p, "portName": p,
                 "category": self.rng.choice(["Value", "Pointer", "Reference"])}
                for p in self.rng.sample(ports, self.rng.randint(1, len(ports)))]
        return legacy

    def legacy_command(self, model, directory):
        roll = self.rng.random()
        if roll < 0.3:
            return ["legacy", "get"] + (["--json"] if self.chance(0.5) else [])
        if roll < 0.45:
            return ["legacy", "clear"]
        if roll < 0.55:
            return ["legacy", "delete"]
        path = directory / (self.fresh("legacy-") + ".json")
        path.write_text(json.dumps(self.legacy_object(model)))
        return ["legacy", "set", str(path)]

    def save_command(self, model, directory):
        folder = directory
        # Also into another folder; not yet for a model that references others: such a save
        # keeps its relative modelFile paths, which then name no file (mended separately).
        references = any(b["type"] == "ModelReference" for _, b in block_paths(model))
        if not references and self.chance(0.5):
            folder = directory / "elsewhere"
            folder.mkdir(exist_ok=True)
        return ["save", "-o", str(folder / (self.fresh("extra-") + ".json"))]

    def compile_command(self):
        command = ["compile"]
        command += self.rng.choice([[], ["--target", "simulation"], ["--target", "code"]])
        command += ["--accelerated"] if self.chance(0.1) else []
        command += ["--sync"] if self.chance(0.3) else []
        return command + (["--json"] if self.chance(0.3) else [])

    def command(self, model, saved, directory):
        paths = object_paths(saved)
        kind = self.rng.choices(["set", "call", "edit", "sync", "compile", "legacy", "save"],
                                [5, 4, 4, 1, 2, 2, 1])[0]
        made = {"set": lambda: self.set_command(paths),
                "call": lambda: self.call_command(paths),
                "edit": lambda: self.edit_command(model, directory),
                "sync": lambda: ["sync"],
                "compile": self.compile_command,
                "legacy": lambda: self.legacy_command(model, directory),
                "save": lambda: self.save_command(model, directory)}[kind]()
        return made or ["sync"]


def examples_copy(work):
    """A copy of the examples, so that saved files sit beside the models they reference; the
    example model files in it."""
    if work.exists():
        shutil.rmtree(work)
    shutil.copytree(EXAMPLES, work)
    return sorted(work.rglob("*.model.json"))


def last_json(output):
    """The JSON document that ends a command's output."""
    start = len(output)
    while (start := output.rfind("{\n", 0, start)) >= 0:
        if start == 0 or output[start - 1] == "\n":
            try:
                return json.loads(output[start:])
            except json.JSONDecodeError:
                pass
    raise Failure("no show --json output at the end:\n" + output[-2000:])


def check_file(vantor, path, shown=None):
    """A saved file loads back and saves again to the same bytes; its show --json is `shown`."""
    again = path.with_name(path.name + ".again")
    saved = run([vantor, "save", str(path), "-o", str(again)])
    if saved.returncode != 0:
        raise Failure(f"{path} does not load back: {saved.stderr}")
    if again.read_bytes() != path.read_bytes():
        raise Failure(f"{path} saves again to other bytes: see {again}")
    if shown is not None:
        show = run([vantor, "show", str(path), "--json"])
        if show.returncode != 0 or json.loads(show.stdout) != shown:
            raise Failure(f"show --json of {path} is not what the process that saved it showed")


def sanitizer_report(stderr):
    return any(marker in stderr for marker in ("ERROR: AddressSanitizer", "runtime error:",
                                               "ERROR: LeakSanitizer"))


def check_step(vantor, commands, result, out):
    """What one step of the command line must have done."""
    if result.returncode not in (0, 1) or sanitizer_report(result.stderr):
        raise Failure(f"exit {result.returncode}: {result.stderr[-4000:]}")
    if result.returncode == 1:
        said = any(line.startswith("vantor: ") for line in result.stderr.splitlines())
        if not said or out.exists():
            raise Failure(f"a refused step wrote or said nothing: {result.stderr}")
        return
    check_file(vantor, out, last_json(result.stdout))
    for command in commands:
        if command[0] == "save":
            check_file(vantor, pathlib.Path(command[2]))
            if command is commands[-1] and pathlib.Path(command[2]).read_bytes() != \
                    out.read_bytes():
                raise Failure("a save in the script wrote other bytes than the save after it")
        if "--other-output" in command:
            check_file(vantor, pathlib.Path(command[command.index("--other-output") + 1]))


def cli_sequence(vantor, package, seed, steps, work, tally):
    rng = random.Random(seed)
    examples = examples_copy(work)
    generator = Generator(rng, package, [p for p in examples if p.parent == work])
    current = rng.choice(examples)
    directory = current.parent
    shown = json.loads(run([vantor, "show", str(current), "--json"]).stdout)
    scripts = []
    for step in range(steps):
        model = json.loads(current.read_text())
        # A few commands in one process, each working on what those before it left.
        commands = [generator.command(model, shown, directory)
                    for _ in range(rng.choice([1, 1, 2, 3]))]
        out = directory / f"step{step}.json"
        scripts.append("".join([f"load {shlex.quote(str(current))}\n",
                                *(shlex.join(command) + "\n" for command in commands),
                                f"show --json\nsave -o {shlex.quote(str(out))}\n"]))
        result = run([vantor, "run", "-"], input=scripts[-1])
        for command in commands:
            count(tally, command[0])
        count(tally, f"exit {result.returncode}")
        if os.environ.get("SEQUENCES_VERBOSE"):
            print(result.returncode, " ; ".join(map(shlex.join, commands)),
                  result.stderr.strip()[:200])
        try:
            check_step(vantor, commands, result, out)
        except Failure as failure:
            raise Failure(f"seed {seed}, step {step}: {failure}\nThe steps so far, each run "
                          f"with `vantor run -`:\n" + "\n".join(scripts)) from None
        if result.returncode == 0:
            current, shown = out, last_json(result.stdout)


# ---- The Python module with listeners


def class_of(obj):
    """The class of a module object, which its repr names: <vantor.Object CLASS>."""
    return repr(obj).split(" ", 1)[1].rstrip(">")


def live_objects(mapping, package):
    """(object, class) of the mapping and of every object reached from it, once each."""
    found, seen = [], set()

    def walk(obj, depth):
        if obj.deleted or obj in seen or depth > 4:
            return
        seen.add(obj)
        cls = class_of(obj)
        found.append((obj, cls))
        for prop in package.properties(cls):
            if prop["type"] != "any" and prop["type"] not in package.classes:
                continue
            try:
                value = getattr(obj, prop["name"])
            except Exception:  # a property a feature switch hides, among others
                continue
            for item in value if prop["name"] in LIST_PROPERTIES else [value]:
                if hasattr(item, "deleted"):
                    walk(item, depth + 1)

    walk(mapping, 0)
    return found


def python_value(generator, ptype, objects, vantor_module):
    """A value of a declared type as the module takes it."""
    rng = generator.rng
    if ptype in NUMBERS:
        text = rng.choice(NUMBERS[ptype])
        if ptype == "logical scalar":
            return generator.chance(0.5)
        return float(text) if ptype == "double scalar" else int(float(text))
    if ptype in generator.package.enums or ptype in TEXT_TYPES:
        return generator.value(ptype, [])
    if generator.chance(0.3):
        return None
    if objects and generator.chance(0.5):
        return rng.choice(objects)[0]
    return vantor_module.new(rng.choice(generator.package.constructible_as(ptype)))


def edit_once(generator, model, vantor_module, told):
    """One random edit of the mapping through its objects, a property set or a method call;
    appends what it does to `told` first."""
    rng, package = generator.rng, generator.package
    objects = live_objects(model.mapping, package)
    obj, cls = rng.choice(objects)
    props, methods = package.properties(cls), package.methods(cls)
    if props and (generator.chance(0.5) or not methods):
        prop = rng.choice(props)
        value = python_value(generator, prop["type"], objects, vantor_module)
        told.append(f"{obj!r}.{prop['name']} = {value!r}")
        setattr(obj, prop["name"], value)
    elif methods:
        method = rng.choice(methods)
        arguments = [python_value(generator, t, objects, vantor_module)
                     for t in method["inputs"][1:]]
        told.append(f"{obj!r}.{method['name']}{tuple(arguments)!r}")
        getattr(obj, method["name"])(*arguments)


class Listeners:
    """Random listeners that edit the mapping while events fire."""

    def __init__(self, generator, model, vantor_module):
        self.generator, self.model, self.vantor = generator, model, vantor_module
        self.connections, self.edits, self.depth = [], 0, 0
        self.told = []  # what the listeners did, for the reproducer

    def attach(self, count, mapping_events=0.0):
        """Listeners of `count` random events of random objects, and, each with the chance
        `mapping_events`, of the events of the mapping, which every kind of command fires."""
        package = self.generator.package
        objects = live_objects(self.model.mapping, package)
        mapping, mapping_class = objects[0]
        chosen = [(mapping, event) for event in package.events(mapping_class)
                  if self.generator.chance(mapping_events)]
        for _ in range(count):
            obj, cls = self.generator.rng.choice(objects)
            if events := package.events(cls):
                chosen.append((obj, self.generator.rng.choice(events)))
        for obj, event in chosen:
            self.connections.append(obj.on(event, self.edit))

    def edit(self, source, event_name):
        # Bounded: the edits of listeners fire events for each other.
        if self.depth > 1 or self.edits > 200 or self.generator.chance(0.3):
            return
        self.depth += 1
        self.edits += 1
        try:
            self.told.append(f"  listener of {event_name} on {source!r}:")
            edit_once(self.generator, self.model, self.vantor, self.told)
        finally:
            self.depth -= 1


MODULE_COMMANDS = {"edit": 8, "add": 2, "remove": 2, "sync": 1, "compile": 2, "legacy": 2,
                   "save": 1}
# Commands of steps of their own, each of which may refuse after those before it: a compile runs
# the edit-time sync (sync=True), the compile, the mapping's compile-time sync and then its C
# implementations, which refuse a prototype that does not parse. A refusal of any other leaves
# the model as it was: an edit of the model's blocks that a mapping refuses is undone.
SEVERAL_CHANGES = {"compile"}


def module_command(kind, generator, model, path, vantor_module, told):
    """A command of a kind through the module; appends what it does to `told` first."""
    rng = generator.rng
    if kind == "edit":
        edit_once(generator, model, vantor_module, told)
    elif kind == "add":
        block = json.dumps(generator.block())
        told.append(f"add_block({block!r})")
        model.add_block(block)
    elif kind == "remove":
        if blocks := block_paths(json.loads(model.text())):
            path_of_block = rng.choice(blocks)[0]
            told.append(f"remove_block({path_of_block!r})")
            model.remove_block(path_of_block)
    elif kind == "sync":
        told.append("sync()")
        model.sync()
    elif kind == "compile":
        target, sync = rng.choice(["none", "simulation", "code"]), generator.chance(0.3)
        told.append(f"compile(target={target!r}, sync={sync})")
        model.compile(target=target, sync=sync)
    elif kind == "legacy":
        roll = rng.random()
        if roll < 0.3:
            told.append("legacy_get()")
            model.legacy_get()
        elif roll < 0.45:
            told.append("legacy_clear()")
            model.legacy_clear()
        elif roll < 0.55:
            told.append("legacy_delete()")
            model.legacy_delete()
        else:
            legacy = generator.legacy_object(json.loads(model.text()))
            told.append(f"legacy_set({legacy!r})")
            model.legacy_set(legacy)
    else:
        told.append(f"save({str(path)!r})")
        model.save(str(path))


def listener_sequence(vantor, package, seed, steps, work):
    import warnings
    import vantor as vantor_module
    warnings.simplefilter("ignore")  # listeners' errors are the host's warnings
    rng = random.Random(seed)
    generator = Generator(rng, package, [])
    example = rng.choice(examples_copy(work))
    model = vantor_module.open(str(example))
    listeners = Listeners(generator, model, vantor_module)
    listeners.attach(rng.randint(1, 4), mapping_events=0.4)
    done, refused = listeners.told, 0
    for step in range(steps):
        listeners.attach(1)  # objects come and go: new ones get listeners too
        before, edits = model.text(), listeners.edits
        out = example.parent / f"py-step{step}.json"
        kind = rng.choices(list(MODULE_COMMANDS), list(MODULE_COMMANDS.values()))[0]
        try:
            module_command(kind, generator, model, out, vantor_module, done)
        except (vantor_module.Error, ValueError, TypeError) as refusal:
            refused += 1
            done.append(f"  refused: {refusal}")
            if kind not in SEVERAL_CHANGES and listeners.edits == edits and \
                    model.text() != before:
                raise Failure(f"seed {seed}, step {step}: a refused {kind} changed the model\n"
                              f"steps:\n" + "\n".join(done)) from None
        if os.environ.get("SEQUENCES_VERBOSE"):
            print(step, kind, done[-1][:150] if done else "",
                  f"listener edits {listeners.edits - edits}", flush=True)
        text = model.text()
        out.write_text(text)
        try:
            check_file(vantor, out, json.loads(text)["mappings"][0])
            if vantor_module.open(str(out)).text() != text:
                raise Failure(f"{out} opens in the module to another text")
        except Failure as failure:
            raise Failure(f"seed {seed}, step {step} on {example.name}: {failure}\nsteps:\n" +
                          "\n".join(done)) from None
    return {"listener edits": listeners.edits, "refused": refused}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("part", choices=["cli", "listeners"])
    parser.add_argument("--vantor", required=True)
    parser.add_argument("--work", type=pathlib.Path)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--sequences", type=int, default=4)
    parser.add_argument("--steps", type=int, default=8)
    parser.add_argument("--seconds", type=float, help="run sequences until this time is up")
    parser.add_argument("--one", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    work = args.work or pathlib.Path(tempfile.mkdtemp(prefix="command-sequences-"))
    work.mkdir(parents=True, exist_ok=True)
    package = Package(args.vantor)
    if args.one:  # one listener sequence in this process, for the loop below
        try:
            print(json.dumps(listener_sequence(args.vantor, package, args.seed, args.steps, work)))
        except Failure as failure:
            sys.exit(str(failure))
        return
    print(f"{args.part}: seed {args.seed}", flush=True)
    deadline = time.monotonic() + args.seconds if args.seconds else None
    done, tally = 0, {}
    while done < args.sequences if deadline is None else time.monotonic() < deadline:
        seed, folder = args.seed + done, work / f"sequence{done}"
        done += 1
        if args.part == "cli":
            try:
                cli_sequence(args.vantor, package, seed, args.steps, folder, tally)
            except Failure as failure:
                sys.exit(f"FAILED: {failure}\nIts files are in {folder}.")
        else:
            # Each in a process of its own, so that a crash names its seed.
            child = run([sys.executable, __file__, "listeners", "--one", "--vantor",
                         args.vantor, "--seed", str(seed), "--steps", str(args.steps),
                         "--work", str(folder)])
            if os.environ.get("SEQUENCES_VERBOSE"):
                print(child.stdout, child.stderr)
            if child.returncode != 0:
                sys.exit(f"FAILED: seed {seed} (exit {child.returncode}): {child.stderr[-6000:]}"
                         f"\nIts files are in {folder}. Repeat it: {sys.argv[0]} listeners "
                         f"--vantor {args.vantor} --seed {seed} --sequences 1 "
                         f"--steps {args.steps}")
            for key, value in json.loads(child.stdout.splitlines()[-1]).items():
                count(tally, key, value)
        shutil.rmtree(folder)  # a failing sequence keeps its files
    print(f"{args.part}: {done} sequences of {args.steps} steps passed; counts {tally}")
    if args.work is None:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
