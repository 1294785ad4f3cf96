#!/usr/bin/python3
"""The editor's page at 1k and 100k blocks, measured in headless Chromium with the Performance
API: the time from the start of the page's navigation until its first rows are on screen and
the table takes input (the mark "vantor-first-rows", set once the grid has the focus and rows
from the server are painted), and the time a key then takes to open a cell's editor (the measure
"vantor-key-to-editor"). The server's load of the model comes before the page and is shown
apart. Each size is opened several times in one browser; the medians are compared, and the
run fails when the 100k page takes more than three times the 1k page.

    scripts/bench --editor     builds the bench preset and runs this
    bench/editor_bench.py --vantor build/bench/bin/vantor --bench-model build/bench/bin/bench_model
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "editor"))

from browser import Keys, Page, start_browser  # noqa: E402

SIZES = (1000, 100000)
GOAL_RATIO = 3.0


def serve(vantor, model):
    """Starts the server; it, its address and the seconds until it printed the address."""
    started = time.monotonic()
    process = subprocess.Popen([vantor, "serve", model, "--port", "0"], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    loaded = time.monotonic() - started
    found = re.search(r"http://\S+", line)
    if not found:
        process.kill()
        raise RuntimeError(f"vantor serve printed no address: {line!r}")
    return process, found.group(0), loaded


def measure_once(driver, address):
    page = Page(driver, address)
    first_rows = driver.execute_script(
        "return performance.getEntriesByName('vantor-first-rows')[0].startTime")
    page.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
    page.keys(Keys.ENTER)
    page.wait_until(lambda: driver.execute_script(
        "return performance.getEntriesByName('vantor-key-to-editor').length"))
    key_to_editor = driver.execute_script(
        "return performance.getEntriesByName('vantor-key-to-editor')[0].duration")
    page.keys(Keys.ESCAPE)
    rows = page.text("row-count")
    return first_rows, key_to_editor, rows


def measure(driver, vantor, model, runs):
    process, address, loaded = serve(vantor, model)
    try:
        measure_once(driver, address)  # the browser's first look at the page's files
        results = [measure_once(driver, address) for _ in range(runs)]
    finally:
        process.terminate()
        process.communicate(timeout=60)
    return {
        "load": loaded,
        "first_rows": statistics.median(r[0] for r in results),
        "first_rows_all": [r[0] for r in results],
        "key": statistics.median(r[1] for r in results),
        "rows": results[-1][2],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantor", required=True)
    parser.add_argument("--bench-model", required=True,
                        help="bench_model of the bench preset, which writes the models")
    parser.add_argument("--runs", type=int, default=7)
    arguments = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vantor_editor_bench_")
    driver = start_browser()
    try:
        figures = {}
        for size in SIZES:
            model = os.path.join(work, f"model{size}.json")
            subprocess.run([arguments.bench_model, "write", str(size), model], check=True)
            figures[size] = measure(driver, arguments.vantor, model, arguments.runs)
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    print(f"Editor page, headless Chromium, Performance API, median of {arguments.runs} loads")
    print(f"  {'blocks':>8} {'model load':>11} {'first rows':>11} {'key to editor':>14}"
          "  rows of the first tab   (each load's first rows, ms)")
    for size, f in figures.items():
        loads = " ".join(f"{t:.0f}" for t in f["first_rows_all"])
        print(f"  {size:>8} {f['load']:>9.2f} s {f['first_rows']:>8.1f} ms {f['key']:>11.1f} ms"
              f"  {f['rows']:<22} ({loads})")
    ratio = figures[SIZES[1]]["first_rows"] / figures[SIZES[0]]["first_rows"]
    verdict = "ok" if ratio <= GOAL_RATIO else "EXCEEDED"
    print(f"  first rows 100k / 1k: {ratio:.2f} <= {GOAL_RATIO:g}  {verdict}"
          "  (the model load is the server's, before the page)")
    return 0 if ratio <= GOAL_RATIO else 1


if __name__ == "__main__":
    sys.exit(main())
