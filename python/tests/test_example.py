import os
import subprocess
import sys

import vantor
from conftest import CONTROLLER, EXAMPLES, PACKAGE_PARENT


def test_the_example_gives_every_outport_a_posix_queue(tmp_path):
    out = tmp_path / "out.json"
    run = subprocess.run([sys.executable, str(EXAMPLES / "posix-queues.py"), str(CONTROLLER),
                          str(out)], capture_output=True, text=True,
                         env={**os.environ, "PYTHONPATH": PACKAGE_PARENT})
    assert run.returncode == 0, run.stderr
    saved = vantor.open(str(out))
    outports = saved.mapping.Outports
    assert [(port.MessageCustomizationKind, port.MessageCustomization.QueueName)
            for port in outports] == [("POSIX Message", "/torque"), ("POSIX Message", "/status")]


def test_the_example_generates_the_class_with_its_queues(tmp_path):
    run = subprocess.run([sys.executable, str(EXAMPLES / "posix-queues.py"), str(CONTROLLER),
                          str(tmp_path / "out.json"), str(tmp_path / "gen")],
                         capture_output=True, text=True,
                         env={**os.environ, "PYTHONPATH": PACKAGE_PARENT})
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines() == [f"new {tmp_path / 'gen' / 'TorqueController.hpp'}",
                                       f"new {tmp_path / 'gen' / 'TorqueController.cpp'}"]
    source = (tmp_path / "gen" / "TorqueController.cpp").read_text()
    assert 'openQueue(StatusQueue_, "/status", O_WRONLY, 1, "Status")' in source


def test_the_example_without_its_arguments_gives_its_usage():
    run = subprocess.run([sys.executable, str(EXAMPLES / "posix-queues.py")], capture_output=True,
                         text=True, env={**os.environ, "PYTHONPATH": PACKAGE_PARENT})
    assert run.returncode == 2
    assert run.stderr.startswith("usage: posix-queues.py MODEL OUT [FOLDER]\n")
    assert "Traceback" not in run.stderr
