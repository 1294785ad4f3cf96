"""Starts `vantor serve` on a copy of an example, as a user does, and talks to it.

Every server listens on a free port (--port 0) and edits a copy in a folder of its own, so that
tests of several checkouts run side by side.
"""
import http.client
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import urllib.parse

VANTOR = os.environ.get("VANTOR_EXE", "vantor")
EXAMPLES = os.environ.get("VANTOR_EXAMPLES", "examples")


def example(name):
    return os.path.join(EXAMPLES, name)


def run_vantor(*arguments):
    """Runs the command line; its exit code and standard output."""
    done = subprocess.run([VANTOR, *arguments], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


class Server:
    """`vantor serve` on a copy of an example, with what it printed."""

    def __init__(self, model_name, *options, output=None):
        self.folder = tempfile.mkdtemp(prefix="vantor_editor_")
        self.model = os.path.join(self.folder, os.path.basename(model_name))
        shutil.copyfile(example(model_name), self.model)
        self.output = os.path.join(self.folder, output) if output else None
        command = [VANTOR, "serve", self.model, "--port", "0", *options]
        if self.output:
            command += ["-o", self.output]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.printed = self.process.stdout.readline()
        found = re.search(r"http://(\S+?)/\?token=([0-9a-f]+)", self.printed)
        if not found:
            self.stop()
            raise RuntimeError(f"vantor serve printed no address: {self.printed!r} "
                               f"{self.process.stderr.read()!r}")
        self.host, self.token = found.group(1), found.group(2)
        self.address = found.group(0)
        self.port = int(self.host.rsplit(":", 1)[1])
        self.origin = f"http://{self.host}"

    def request(self, method, path, body=None, headers=None, token=True):
        """Status, headers and body of one request; the token goes in its header unless told."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        sent = {"Host": self.host}
        if token:
            sent["X-Vantor-Token"] = self.token
        if body is not None and not isinstance(body, (bytes, str)):
            body = json.dumps(body)
            sent["Content-Type"] = "application/json"
        sent.update(headers or {})
        connection.request(method, path, body=body, headers=sent)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        try:
            parsed = json.loads(data) if data else None
        except ValueError:
            parsed = data.decode("utf-8", "replace")
        return response.status, dict(response.getheaders()), parsed

    def read(self, command, **query):
        path = f"/api/{command}"
        if query:
            path += "?" + urllib.parse.urlencode(query)
        return self.request("GET", path)

    def change(self, command, **body):
        body.setdefault("revision", self.revision())
        return self.request("POST", f"/api/{command}", body)

    def revision(self):
        return self.read("state")[2]["revision"]

    def stop(self, signal_number=signal.SIGTERM):
        """Stops it with a signal; its exit code and standard error."""
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
        try:
            _, err = self.process.communicate(timeout=30)
        finally:
            if self.process.poll() is None:
                self.process.kill()
        return self.process.returncode, err

    def close(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
