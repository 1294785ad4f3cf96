"""The editor's page in a real browser: headless Chromium through Selenium."""
import json

import pytest

from browser import Keys, Page, start_browser
from harness import Server, example, run_vantor

QUEUE_ROW, QUEUE = 0, "QueueName"


@pytest.fixture(scope="module")
def driver():
    browser = start_browser()
    yield browser
    browser.quit()


@pytest.fixture
def server():
    with Server("controller.model.json") as running:
        yield running


@pytest.fixture
def page(driver, server):
    return Page(driver, server.address)


def test_a_queue_name_edited_in_its_cell_is_validated_checksummed_and_saved(page, server):
    page.open_tab("inports")
    checksum = page.text("checksum")
    revision = page.edit(QUEUE_ROW, QUEUE, "/fast")
    page.wait_for_revision_after(revision)
    page.wait_until(lambda: page.text("checksum") != checksum, "the checksum did not change")
    assert page.cell_text(QUEUE_ROW, QUEUE) == "/fast"
    assert page.find("#unsaved").is_displayed()
    assert "No problems" in page.text("validation-summary")
    # A class name that is a C++ keyword: the panel names the problem and leads to its cell.
    page.open_tab("class")
    revision = page.edit(0, "ClassName", "class")
    page.wait_for_revision_after(revision)
    page.wait_until(lambda: page.finds(".problem-link"), "no validation problem shown")
    page.open_tab("inports")
    page.find(".problem-link").click()
    page.wait_until(lambda: page.find('[data-tab="class"]').get_attribute("aria-selected") == "true")
    page.wait_until(lambda: "active" in page.cell(0, "ClassName").get_attribute("class"))
    page.find("#save").click()
    page.wait_until(lambda: not page.find("#unsaved").is_displayed(), "still unsaved")
    code, out, _ = run_vantor("get", server.model, "Inports(1).MessageCustomization.QueueName")
    assert code == 0 and out == '"/fast"\n'


def test_a_refused_value_shows_its_message_beside_the_cell_and_changes_nothing(page, server):
    page.open_tab("inports")
    revision = page.revision()
    page.edit(QUEUE_ROW, "MaxMsgNum", "abc")
    page.wait_until(lambda: page.finds("#grid .cell-message.error"), "no message shown")
    message = page.find('#grid .cell[data-col="MaxMsgNum"] .cell-message.error').text
    assert "Bad value 'abc' for MaxMsgNum" in message
    page.wait_until(lambda: page.cell_text(QUEUE_ROW, "MaxMsgNum") == "16")
    assert page.revision() == revision
    assert server.read("get", path="Inports(1).MessageCustomization.MaxMsgNum")[2]["value"] == \
        {"uint32": 16}


def test_a_prototype_shows_its_parse_error_as_it_is_typed(page):
    page.cell(2, "prototype").click()
    page.keys(Keys.ENTER)
    editor = page.find("#grid .cell-editor")
    editor.send_keys(Keys.CONTROL, "a")
    editor.send_keys("Torque = output(Speed")
    page.wait_until(lambda: page.finds("#grid .cell-message.warn"), "no parse error shown")
    assert "Invalid prototype" in page.find("#grid .cell-message.warn").text
    editor.send_keys(")")
    page.wait_until(lambda: not page.finds("#grid .cell-message.warn"), "the error stayed")
    editor.send_keys(Keys.ESCAPE)
    assert page.cell_text(2, "prototype") == "Torque = output(Speed)"


def test_an_edit_in_a_second_tab_against_an_older_revision_shows_the_conflict(driver, server):
    first = Page(driver, server.address)
    driver.switch_to.new_window("tab")
    second = Page(driver, server.address)
    driver.switch_to.window(driver.window_handles[0])
    first.open_tab("inports")
    first.wait_for_revision_after(first.edit(QUEUE_ROW, QUEUE, "/first"))
    driver.switch_to.window(driver.window_handles[1])
    second.open_tab("inports")
    second.edit(QUEUE_ROW, QUEUE, "/second")
    second.wait_until(lambda: second.find("#conflict").is_displayed(), "no conflict shown")
    assert "changed from another page" in second.text("conflict-text")
    assert server.read("get", path="Inports(1).MessageCustomization.QueueName")[2]["value"] == \
        "/first"
    second.find("#reload").click()
    second.wait_until(lambda: not second.find("#conflict").is_displayed())
    second.wait_until(lambda: second.cell_text(QUEUE_ROW, QUEUE) == "/first")
    driver.close()
    driver.switch_to.window(driver.window_handles[0])


def test_undo_restores_the_value_and_redo_makes_the_edit_again(page, server):
    page.open_tab("inports")
    page.wait_for_revision_after(page.edit(QUEUE_ROW, QUEUE, "/changed"))
    revision = page.revision()
    page.find("#undo").click()
    page.wait_for_revision_after(revision)
    page.wait_until(lambda: page.cell_text(QUEUE_ROW, QUEUE) == "/speed")
    assert not page.find("#unsaved").is_displayed()
    revision = page.revision()
    page.find("#redo").click()
    page.wait_for_revision_after(revision)
    page.wait_until(lambda: page.cell_text(QUEUE_ROW, QUEUE) == "/changed")


def test_the_keyboard_moves_edits_and_cancels_as_in_a_spreadsheet(page):
    page.open_tab("inports")
    page.cell(0, "port").click()
    page.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
    assert "active" in page.cell(0, QUEUE).get_attribute("class")
    page.keys("x")
    editor = page.find("#grid .cell-editor")
    assert editor.get_attribute("value") == "x"
    page.keys(Keys.ESCAPE)
    assert not page.finds("#grid .cell-editor") and page.cell_text(0, QUEUE) == "/speed"
    page.keys(Keys.TAB)
    assert "active" in page.cell(0, "MaxMsgNum").get_attribute("class")
    revision = page.revision()
    page.keys(Keys.ENTER)
    page.find("#grid .cell-editor").send_keys(Keys.CONTROL, "a")
    page.find("#grid .cell-editor").send_keys("8", Keys.TAB)
    page.wait_for_revision_after(revision)
    page.wait_until(lambda: page.cell_text(0, "MaxMsgNum") == "8")
    page.wait_until(lambda: "active" in page.cell(0, "Priority").get_attribute("class"))


def test_ports_enable_the_fields_their_kind_and_mode_use(page):
    page.open_tab("outports")
    # A DDS port by topic and QoS: no queue, no XML tag.
    classes = {c: page.cell(0, c).get_attribute("class")
               for c in ["QueueName", "Topic", "ReaderWriterQOS", "ReaderWriterPath"]}
    assert "disabled" in classes["QueueName"] and "disabled" in classes["ReaderWriterPath"]
    assert "disabled" not in classes["Topic"] and "disabled" not in classes["ReaderWriterQOS"]
    assert "disabled" not in page.cell(1, "QueueName").get_attribute("class")
    # Switching the mode to an XML tag enables the path instead.
    revision = page.revision()
    page.cell(0, "ConfigurationMode").click()
    page.keys(Keys.ENTER)
    page.find("#grid select.cell-editor").send_keys("Use XML Tag", Keys.ENTER)
    page.wait_for_revision_after(revision)
    page.wait_until(lambda: "disabled" not in page.cell(0, "ReaderWriterPath").get_attribute("class"))
    page.wait_until(lambda: "disabled" in page.cell(0, "Topic").get_attribute("class"))


def test_data_defaults_offer_the_values_the_mapping_allows(page, server):
    page.open_tab("defaults")
    page.cell(1, "access").click()
    page.keys(Keys.ENTER)
    options = [o.text for o in page.finds("#grid select.cell-editor option")]
    code, out, _ = run_vantor("call", server.model, "allowedPropertyValues", "Outports",
                              "MemberAccessMethod", "--json")
    assert options == json.loads(out)["texts"]
    page.keys(Keys.ESCAPE)


def test_the_filter_keeps_the_rows_that_hold_its_text(page):
    page.find("#filter").send_keys("limit")
    page.wait_until(lambda: page.text("row-count") == "1 row")
    assert page.cell_text(0, "name") == "limit"


def test_sync_and_compile_list_the_events_they_fired(page):
    page.find("#sync").click()
    page.wait_until(lambda: "Sync fired" in page.text("events"))
    assert "CppModelMappingSynced" in page.text("events")
    page.find("#compile").click()
    page.wait_until(lambda: "Compile fired" in page.text("events"))


def test_the_task_picture_has_one_lane_per_compiled_rate(driver):
    code, out, _ = run_vantor("compile", example("rates.model.json"), "--json")
    rates = json.loads(out)["rates"]
    with Server("rates.model.json") as server:
        page = Page(driver, server.address)
        page.open_tab("tasks")
        page.wait_until(lambda: page.finds("#tasks .lane"), "no lanes drawn")
        lanes = page.finds("#tasks .lane")
        assert [int(lane.get_attribute("data-tid")) for lane in lanes] == \
            [rate["tid"] for rate in rates]
        # Compiling maps a function to each periodic rate, which its lane then names.
        page.find("#compile").click()
        page.wait_until(lambda: "Step1" in page.find('#tasks .lane[data-tid="1"]').text)


def test_the_preview_shows_the_generated_header_of_the_current_mapping(page):
    page.open_tab("class")
    page.wait_for_revision_after(page.edit(0, "ClassName", "Gearbox"))
    page.open_tab("preview")
    page.wait_until(lambda: "class Gearbox {" in page.text("preview-text"), "no new class name")
    assert page.find("#preview-file").get_attribute("value") == "Gearbox.hpp"
    # Open, it follows every edit.
    revision = page.revision()
    page.find("#undo").click()
    page.wait_for_revision_after(revision)
    page.wait_until(lambda: "class TorqueController {" in page.text("preview-text"))


def test_the_page_logs_no_errors(driver, server):
    # What pages of the tests before left in the log is theirs.
    driver.get("about:blank")
    driver.get_log("browser")
    page = Page(driver, server.address)
    for tab in ["functions", "inports", "outports", "defaults", "class", "tasks", "preview"]:
        page.open_tab(tab)
    page.wait_until(lambda: page.finds("#tasks .lane"))
    assert [entry for entry in driver.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")] == []
