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


def test_the_example_without_its_arguments_gives_its_usage():
    run = subprocess.run([sys.executable, str(EXAMPLES / "posix-queues.py")], capture_output=True,
                         text=True, env={**os.environ, "PYTHONPATH": PACKAGE_PARENT})
    assert run.returncode == 2
    assert run.stderr.startswith("usage: posix-queues.py MODEL OUT\n")
    assert "Traceback" not in run.stderr
