"""Gives every root Outport of a model a POSIX message queue named after its port, checks the
mapping and saves the model.

    PYTHONPATH=build/default/python python3 examples/posix-queues.py examples/controller.model.json out.json
"""
import sys

import vantor


def give_outports_posix_queues(model):
    for port in model.mapping.Outports:
        port.setMessageCustomizationKind("POSIX Message")
        port.MessageCustomization.QueueName = "/" + port.block.lower()


def main(source, target):
    model = vantor.open(source)
    give_outports_posix_queues(model)
    problems = model.validate()
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    model.save(target)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: posix-queues.py MODEL OUT\n"
              "Gives every root Outport of MODEL a POSIX message queue and saves it as OUT.",
              file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
