#!/usr/bin/env python3
"""Writes the fuzz seeds made from the example models, and the large ones, into OUT/<target>/.

The hand-written seeds live in fuzz/corpus/<target>/; these are made here so that the
repository holds neither megabytes nor copies of the examples. Fuzzing cuts every input to
MAX_LEN bytes, so the saved mappings are written compact, and the examples longer than that
once more besides: cut, they would be no JSON.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = sorted(ROOT.glob("examples/**/*.model.json"))
CONTROLLER = ROOT / "examples" / "controller.model.json"
MAX_LEN = 8192  # scripts/fuzz's -max_len


def compact(value):
    return json.dumps(value, separators=(",", ":"))


def write(folder, name, text):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(text if isinstance(text, bytes) else text.encode())


def nested_blocks(depth):
    """A model whose subsystems nest `depth` deep, written by hand: json.dumps recurses per level."""
    model = json.loads(CONTROLLER.read_text())
    head = json.dumps({k: v for k, v in model.items() if k not in ("blocks", "mappings")})[:-1]
    opening = "".join(
        f'{{"type": "SubSystem", "name": "S{level}", "sid": "{level}", "blocks": ['
        for level in range(1, depth + 1))
    leaf = json.dumps({"type": "Inport", "name": "In1", "port": 1, "sid": str(depth + 1)})
    return head + ', "blocks": [' + opening + leaf + "]}" * depth + "]}"


def modelfile_seeds(out):
    for example in EXAMPLES:
        write(out, example.name, example.read_bytes())
        if example.stat().st_size > MAX_LEN:
            write(out, "compact-" + example.name, compact(json.loads(example.read_text())))
    basic = (ROOT / "examples" / "basic.model.json").read_bytes()
    write(out, "nul-then-garbage", basic + b"\0\x01garbage\xff{")
    write(out, "huge-number", basic.decode().replace('"sampleTime": 0.01', '"sampleTime": 1e999'))
    write(out, "nested-arrays", "[" * 1_000_000 + "]" * 1_000_000)
    write(out, "nested-blocks", nested_blocks(10_000))
    # The fuzzer reads its input as a file of examples/hierarchy/: a reference by a relative
    # path that leaves the folder and comes back.
    middle = (ROOT / "examples" / "hierarchy" / "middle.model.json").read_text()
    write(out, "relative-reference",
          middle.replace('"leaf.model.json"', '"../hierarchy/leaf.model.json"'))


def renumbered(mapping, new_ids):
    """The saved mapping with object n numbered new_ids[n - 1], in the order of the new ids."""
    def renumber(value):
        if isinstance(value, dict):
            if "refs" in value:
                value["refs"] = [None if r is None else new_ids[r - 1] for r in value["refs"]]
            for member in value.values():
                renumber(member)
    mapping = json.loads(json.dumps(mapping))
    for saved in mapping["objects"]:
        saved["id"] = new_ids[saved["id"] - 1]
        renumber(saved["properties"])
    mapping["objects"].sort(key=lambda saved: saved["id"])
    return mapping


def savedform_seeds(out):
    for example in EXAMPLES:
        mappings = json.loads(example.read_text()).get("mappings")
        if mappings:
            write(out, example.name, compact(mappings))
    objects = json.loads(CONTROLLER.read_text())["mappings"][0]["objects"]
    text = compact([{"key": "CppModelMapping", "objects": objects}])
    by_id = {o["id"]: o for o in objects}
    # Two block mappings naming one block: the second outport mapping takes the first's block.
    twice = json.loads(text)
    twice[0]["objects"][5]["block"] = by_id[4]["block"]
    write(out, "one-block-twice", compact(twice))
    # A reference to an object of another class than the property's: a DDS message as POSIX.
    wrong = json.loads(text)
    wrong[0]["objects"][1]["properties"]["MessageCustomization"]["refs"] = [5]
    write(out, "wrong-class-reference", compact(wrong))
    # An id past 32 bits that wraps to an existing one.
    huge = json.loads(text)
    huge[0]["objects"][1]["properties"]["MessageCustomization"]["refs"] = [4294967298]
    write(out, "huge-reference", compact(huge))
    write(out, "huge-number", text.replace('"uint32":16', '"uint32":1e999'))
    # The objects after the mapping in reverse order: every queue before the port that keeps a
    # copy of it.
    mapping = json.loads(text)[0]
    count = len(mapping["objects"])
    write(out, "objects-reversed", compact([renumbered(mapping, [1] + list(range(count, 1, -1)))]))


def main():
    out = pathlib.Path(sys.argv[1])
    modelfile_seeds(out / "modelfile_fuzzer")
    savedform_seeds(out / "savedform_fuzzer")


if __name__ == "__main__":
    main()
