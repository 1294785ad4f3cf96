"""Gives every root Outport of a model a POSIX message queue named after its port, checks the
mapping and saves the model; given a folder too, generates the model's C++ class into it.

    PYTHONPATH=build/default/python python3 examples/posix-queues.py examples/controller.model.json out.json [gen]
"""
import sys

import vantor


def give_outports_posix_queues(model):
    for port in model.mapping.Outports:
        port.setMessageCustomizationKind("POSIX Message")
        port.MessageCustomization.QueueName = "/" + port.block.lower()


def main(source, target, folder=None):
    model = vantor.open(source)
    give_outports_posix_queues(model)
    problems = model.validate()
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    model.save(target)
    if folder:
        for file in model.generate(folder)["files"]:
            print(file["change"], file["path"])
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        print("usage: posix-queues.py MODEL OUT [FOLDER]\n"
              "Gives every root Outport of MODEL a POSIX message queue and saves it as OUT;\n"
              "with FOLDER, also generates the model's C++ class there.",
              file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
