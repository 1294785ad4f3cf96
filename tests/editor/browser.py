"""Headless Chromium driven through /usr/bin/chromedriver, opening a server's page."""
import os

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM = "/usr/bin/chromium"
WAIT_SECONDS = 30


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    options.add_argument("--headless=new")
    options.add_argument("--window-size=1400,900")
    options.add_argument("--disable-gpu")
    options.add_argument("--disable-dev-shm-usage")
    # Chromium's sandbox refuses to run as root, as CI does.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


class Page:
    """The editor's page in one browser tab."""

    def __init__(self, driver, address):
        self.driver = driver
        driver.get(address)
        self.wait_until(lambda: driver.execute_script("return document.body.dataset.ready"))
        self.wait_for_checks()

    def wait_until(self, condition, message=""):
        # The page builds rows again as the model changes: an element may go while it is read.
        return WebDriverWait(self.driver, WAIT_SECONDS, ignored_exceptions=(
            NoSuchElementException, StaleElementReferenceException)).until(
                lambda _: condition(), message)

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def finds(self, selector):
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def revision(self):
        return int(self.text("revision"))

    def wait_for_checks(self):
        self.wait_until(lambda: self.text("checksum") not in ("", "–"))

    def open_tab(self, name):
        self.find(f'[data-tab="{name}"]').click()
        if name not in ("tasks", "preview"):
            self.wait_until(
                lambda: self.finds(f'#grid[data-table="{name}"] .row[data-row="0"] .cell .text'))

    def cell(self, row, column):
        """The cell once its row is loaded."""
        return self.find(f'#grid .row[data-row="{row}"] .cell[data-col="{column}"]:not(.loading)')

    def cell_text(self, row, column):
        return self.cell(row, column).text.split("\n")[0]

    def keys(self, *keys):
        """Types into whatever has the focus."""
        webdriver.ActionChains(self.driver).send_keys(*keys).perform()

    def edit(self, row, column, text):
        """Selects the cell, types the text over it and commits with Enter."""
        revision = self.revision()
        self.cell(row, column).click()
        self.keys(Keys.ENTER)
        editor = self.find("#grid .cell-editor")
        editor.send_keys(Keys.CONTROL, "a")
        editor.send_keys(text, Keys.ENTER)
        return revision

    def wait_for_revision_after(self, revision):
        self.wait_until(lambda: self.revision() > revision, "no new revision")
        self.wait_for_checks()


__all__ = ["By", "Keys", "Page", "start_browser"]
