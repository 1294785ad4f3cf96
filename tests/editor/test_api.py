"""The editor's server without a browser: each security rule with its status code, the API's
answers, revisions, undo and redo, saving and stopping."""
import os
import re
import signal
import subprocess

import pytest

from harness import VANTOR, Server, example, run_vantor

QUEUE = "Inports(1).MessageCustomization.QueueName"


@pytest.fixture
def server():
    with Server("controller.model.json") as running:
        yield running


# --- Security -----------------------------------------------------------------------------

def test_a_request_without_the_token_or_with_another_is_forbidden(server):
    assert server.request("GET", "/api/state", token=False)[0] == 403
    assert server.request("GET", "/", token=False)[0] == 403
    assert server.request("GET", "/page/main.js", token=False)[0] == 403
    wrong = "0" * len(server.token)
    assert server.request("GET", "/api/state", token=False,
                          headers={"X-Vantor-Token": wrong})[0] == 403
    assert server.request("GET", "/api/state", token=False,
                          headers={"Cookie": f"vantor_session_{server.port}={wrong}"})[0] == 403
    assert server.request("GET", f"/?token={wrong}", token=False)[0] == 403


def test_the_printed_address_sets_a_cookie_that_then_carries_the_token(server):
    status, headers, _ = server.request("GET", f"/?token={server.token}", token=False)
    assert status == 303 and headers["Location"] == "/"
    cookie = headers["Set-Cookie"]
    assert cookie.startswith(f"vantor_session_{server.port}={server.token};")
    assert "HttpOnly" in cookie and "SameSite=Strict" in cookie
    pair = cookie.split(";")[0]
    assert server.request("GET", "/api/state", token=False, headers={"Cookie": pair})[0] == 200
    # The token of the printed address opens the page only: elsewhere it is no credential.
    assert server.request("GET", f"/api/state?token={server.token}", token=False)[0] == 403


@pytest.mark.parametrize("host,status", [
    ("{host}", 200),
    ("localhost:{port}", 200),
    ("evil.example:{port}", 403),
    ("127.0.0.1:1", 403),
    ("", 403),
])
def test_a_host_header_that_does_not_name_the_server_is_forbidden(server, host, status):
    named = host.format(host=server.host, port=server.port)
    assert server.request("GET", "/api/state", headers={"Host": named})[0] == status


def test_a_change_from_another_origin_is_forbidden(server):
    cookie = {"Cookie": f"vantor_session_{server.port}={server.token}"}
    body = {"revision": 1, "path": QUEUE, "value": "/evil"}
    for origin in ["http://evil.example", "null", f"http://localhost:{server.port + 1}"]:
        status, _, answer = server.request("POST", "/api/set", body,
                                           headers={**cookie, "Origin": origin}, token=False)
        assert status == 403, origin
        assert "origin" in answer["error"]
    # With the cookie alone and no origin a browser's form could have sent it.
    assert server.request("POST", "/api/set", body, headers=cookie, token=False)[0] == 403
    assert server.read("get", path=QUEUE)[2]["value"] == "/speed"
    assert server.request("POST", "/api/set", body,
                          headers={**cookie, "Origin": server.origin}, token=False)[0] == 200


def test_every_answer_carries_a_content_security_policy_without_inline_script(server):
    for path in ["/", "/page/main.js", "/api/state", "/api/nothing"]:
        headers = server.request("GET", path)[1]
        policy = headers["Content-Security-Policy"]
        assert "script-src 'self'" in policy and "default-src 'none'" in policy
        assert "unsafe-inline" not in policy and "unsafe-eval" not in policy
        assert headers["X-Content-Type-Options"] == "nosniff"
    page = server.request("GET", "/")[2]
    assert not re.search(r"<script(?![^>]*\bsrc=)", page), "an inline script"
    assert not re.search(r"\son[a-z]+\s*=", page), "an inline handler"


def test_a_body_over_the_limit_is_refused_with_413_and_changes_nothing(server):
    big = '{"revision": 1, "path": "%s", "value": "%s"}' % (QUEUE, "q" * (1 << 20))
    assert server.request("POST", "/api/set", big,
                          headers={"Origin": server.origin,
                                   "Content-Type": "application/json"})[0] == 413
    assert server.revision() == 1


def test_nothing_from_the_page_names_a_file_or_a_command(server):
    elsewhere = os.path.join(server.folder, "elsewhere.json")
    assert server.change("set", path=QUEUE, value="/fast")[0] == 200
    status, _, answer = server.change("save", path=elsewhere)
    assert status == 200 and answer["savedTo"] == server.model
    assert not os.path.exists(elsewhere)
    for path in ["/page/../harness.py", "/page/%2e%2e%2fharness.py", "/page/index.html/x",
                 "/etc/passwd"]:
        assert server.request("GET", path)[0] == 404, path


def test_a_server_listens_on_loopback_and_warns_when_bound_elsewhere():
    with Server("controller.model.json") as server:
        assert server.host.startswith("127.0.0.1:")
    # An address of the documentation range is on no machine: the bind fails after the warning,
    # and nothing is sent anywhere.
    code, _, err = run_vantor("serve", example("controller.model.json"), "--port", "0",
                              "--bind", "192.0.2.1")
    assert code == 1
    assert "warning: --bind 192.0.2.1 serves beyond this machine" in err
    assert "cannot listen on 192.0.2.1:0" in err


# --- The API ------------------------------------------------------------------------------

def test_each_change_answers_a_new_revision_and_one_against_an_older_is_409(server):
    status, _, answer = server.change("set", path=QUEUE, value="/fast")
    assert status == 200 and answer["revision"] == 2 and answer["changed"] and answer["unsaved"]
    status, _, answer = server.change("set", path=QUEUE, value="/other", revision=1)
    assert status == 409 and answer["revision"] == 2
    assert "revision 1" in answer["error"]
    assert server.read("get", path=QUEUE)[2]["value"] == "/fast"
    # Storing the value it holds is no change.
    status, _, answer = server.change("set", path=QUEUE, value="/fast")
    assert status == 200 and answer["revision"] == 2 and not answer["changed"]


@pytest.mark.parametrize("command,body,cli", [
    ("set", {"path": "Inports(1).MessageCustomization.MaxMsgNum", "value": "abc"},
     ["set", "Inports(1).MessageCustomization.MaxMsgNum", "abc"]),
    ("set", {"path": "Inprts(1).MessageCustomization.QueueName", "value": "/q"},
     ["set", "Inprts(1).MessageCustomization.QueueName", "/q"]),
    ("set", {"path": "Inports(9).MessageCustomization.QueueName", "value": "/q"},
     ["set", "Inports(9).MessageCustomization.QueueName", "/q"]),
    ("call", {"method": "DefaultsMapping.setExternalPointer", "arguments": ["Parameters", "true"]},
     ["call", "DefaultsMapping.setExternalPointer", "Parameters", "true"]),
    ("call", {"method": "Inports(1).setMessageCustomizationKind", "arguments": ["UDP"]},
     ["call", "Inports(1).setMessageCustomizationKind", "UDP"]),
])
def test_a_refused_change_answers_400_with_the_command_lines_diagnostic(server, command, body,
                                                                         cli):
    status, _, answer = server.change(command, **body)
    code, _, err = run_vantor(cli[0], server.model, *cli[1:])
    assert code == 1
    assert status == 400 and f"vantor: {answer['error']}\n" in err
    assert server.revision() == 1 and not server.read("state")[2]["unsaved"]


@pytest.mark.parametrize("body,error", [
    ('{"revision": 1, "path": ', "the body is no JSON"),
    ('[1, 2]', "not a JSON object"),
    ('{"path": "%s", "value": "/q"}' % QUEUE, "revision"),
    ('{"revision": 1, "path": "%s", "value": 5}' % QUEUE, '"value" must be a text'),
])
def test_a_malformed_request_answers_400(server, body, error):
    status, _, answer = server.request("POST", "/api/set", body,
                                       headers={"Origin": server.origin})
    assert status == 400 and error in answer["error"]
    assert server.revision() == 1


def test_an_unknown_command_answers_400_and_the_wrong_method_405(server):
    status, _, answer = server.read("sett")
    assert status == 400 and "unknown command 'sett'. Did you mean 'set'?" in answer["error"]
    assert server.read("set")[0] == 405
    assert server.request("POST", "/api/state", {})[0] == 405


def test_undo_and_redo_are_edits_with_revisions_of_their_own(server):
    server.change("set", path=QUEUE, value="/a")
    server.change("set", path=QUEUE, value="/b")
    status, _, answer = server.change("undo")
    assert status == 200 and answer["revision"] == 4 and answer["canRedo"]
    assert server.read("get", path=QUEUE)[2]["value"] == "/a"
    assert server.change("undo")[2]["revision"] == 5
    assert server.read("get", path=QUEUE)[2]["value"] == "/speed"
    assert not server.read("state")[2]["unsaved"]
    assert server.change("undo")[0] == 400
    assert server.change("redo")[2]["revision"] == 6
    assert server.read("get", path=QUEUE)[2]["value"] == "/a"
    # A new edit drops what was undone.
    server.change("set", path=QUEUE, value="/c")
    assert server.change("redo")[0] == 400


def test_reads_answer_as_the_command_line_does(server):
    code, out, _ = run_vantor("get", server.model, "Outports(1).MessageCustomization", "--json")
    assert server.read("get", path="Outports(1).MessageCustomization")[2]["value"] == \
        __import__("json").loads(out)
    described = server.read("describe", path="Inports(1)")[2]["class"]
    assert described["class"] == "Vantor.CppModelMapping.InportsMapping"
    code, out, _ = run_vantor("checksum", server.model)
    assert server.read("checksum")[2]["checksum"] == out.strip()
    status, _, rows = server.read("rows", table="inports")
    assert status == 200 and rows["total"] == 1
    assert rows["rows"][0]["cells"]["QueueName"]["text"] == "/speed"
    assert server.read("rows", table="nothing")[0] == 400


def test_the_preview_is_the_generated_code_of_the_mapping_as_it_stands(server):
    server.change("set", path="CppClassReference.ClassName", value="Gearbox")
    status, _, answer = server.read("preview")
    assert status == 200 and not answer["problems"]
    names = [file["name"] for file in answer["files"]]
    assert names[:2] == ["Gearbox.hpp", "Gearbox.cpp"]
    assert "class Gearbox {" in answer["files"][0]["text"]
    assert sorted(os.listdir(server.folder)) == ["controller.model.json"]
    assert not server.read("state")[2]["canRedo"] and server.revision() == 2


def test_sync_and_compile_list_the_events_they_fire(server):
    status, _, answer = server.change("sync")
    assert status == 200
    assert "event CppModelMappingSynced on Vantor.CppModelMapping.ModelMapping" in answer["events"]
    status, _, answer = server.change("compile")
    assert status == 200 and answer["events"]


def test_a_save_writes_the_model_or_out_with_what_the_page_changed():
    with Server("controller.model.json", output="out.model.json") as server:
        before = open(server.model).read()
        server.change("set", path=QUEUE, value="/saved")
        status, _, answer = server.change("save")
        assert status == 200 and answer["savedTo"] == server.output and not answer["unsaved"]
        assert open(server.model).read() == before
        code, out, _ = run_vantor("get", server.output, QUEUE)
        assert code == 0 and out == '"/saved"\n'


def test_ctrl_c_or_sigterm_stops_cleanly_and_discards_what_is_unsaved():
    with Server("controller.model.json") as server:
        before = open(server.model).read()
        server.change("set", path=QUEUE, value="/lost")
        code, err = server.stop(signal.SIGTERM)
        assert code == 0 and "unsaved changes discarded" in err
        assert open(server.model).read() == before
    with Server("controller.model.json") as server:
        code, err = server.stop(signal.SIGINT)
        assert code == 0 and "vantor: stopped" in err and "discarded" not in err


def test_port_0_picks_a_free_port_for_each_server():
    with Server("controller.model.json") as one, Server("controller.model.json") as two:
        assert one.port != two.port and one.port > 0
        assert one.read("state")[0] == two.read("state")[0] == 200


def test_a_model_that_does_not_load_exits_1_without_serving():
    done = subprocess.run([VANTOR, "serve", "no-such.model.json", "--port", "0"],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 1 and "no-such.model.json" in done.stderr and not done.stdout
