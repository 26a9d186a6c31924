#!/usr/bin/env python3
"""scripts/check-layers.py over small planted trees: a clean one passes, an
include that goes up or sideways fails with its file and line named."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

# A tree that keeps to the layers: a header beside its source, a family on
# the shared core, the main window on another family, the CLI on core.
CLEAN = {
    "foundation/Str.h": "",
    "site/WebPage.h": '#include "foundation/Str.h"\n',
    "core/tree/TreeItem.h": '#include "site/WebPage.h"\n',
    "core/app/Application.h": '#include "core/tree/TreeItem.h"\n',
    "core/tree/SiteTreeModel.cpp": '#include "core/app/Application.h"\n',
    "core/scheduler/ScheduledSites.h": '#include "core/app/Application.h"\n',
    "gui/widgets/ElidedLabel.h": '#include "core/tree/TreeItem.h"\n',
    "gui/scheduler/SchedulerDialog.h": '#include "core/scheduler/ScheduledSites.h"\n'
    '#include "gui/widgets/ElidedLabel.h"\n',
    "gui/main/MainWindow.cpp": '#include "gui/scheduler/SchedulerDialog.h"\n',
    "cli/CliCommand.h": "",
    "cli/Main.cpp": '#include "CliCommand.h"\n#include <vector>\n#include "core/app/Application.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def run_on(self, extra):
        with tempfile.TemporaryDirectory(prefix="tw-layers-") as root:
            for path, text in {**CLEAN, **extra}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                    out.write(text)
            run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, timeout=60)
        return run.returncode, run.stdout

    def test_a_clean_tree_passes(self):
        status, out = self.run_on({})
        self.assertEqual(status, 0, out)

    def test_includes_out_of_order_fail_naming_file_and_line(self):
        cases = [
            ("upward between layers", {"site/WebPage.cpp": '#include "site/WebPage.h"\n#include "core/tree/TreeItem.h"\n'},
             "src/site/WebPage.cpp:2: site includes core/tree/TreeItem.h, up into core/tree"),
            ("shared core onto a family", {"core/app/Application.cpp": '#include "core/scheduler/ScheduledSites.h"\n'},
             "src/core/app/Application.cpp:1: core/app includes core/scheduler/ScheduledSites.h, up into core/scheduler"),
            ("sideways between core families", {"core/find/FindForm.h": '\n#include "core/scheduler/ScheduledSites.h"\n'},
             "src/core/find/FindForm.h:2: core/find includes core/scheduler/ScheduledSites.h, sideways into core/scheduler"),
            ("a window family onto the main window", {"gui/find/FindWindow.cpp": '#include "gui/main/MainWindow.cpp"\n'},
             "src/gui/find/FindWindow.cpp:1: gui/find includes gui/main/MainWindow.cpp, up into gui/main"),
            ("sideways between window families", {"gui/find/FindWindow.cpp": '# include "gui/scheduler/SchedulerDialog.h"\n'},
             "src/gui/find/FindWindow.cpp:1: gui/find includes gui/scheduler/SchedulerDialog.h, sideways into gui/scheduler"),
            ("the command line onto widgets", {"cli/Print.cpp": '#include "gui/widgets/ElidedLabel.h"\n'},
             "src/cli/Print.cpp:1: cli includes gui/widgets/ElidedLabel.h, sideways into gui/widgets"),
            ("siblings", {"find/Finder.h": '#include "ratings/Label.h"\n', "ratings/Label.h": ""},
             "src/find/Finder.h:1: find includes ratings/Label.h, sideways into ratings"),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                status, out = self.run_on(extra)
                self.assertEqual(status, 1, out)
                self.assertEqual(out.splitlines(), [expected])

    def test_a_folder_outside_the_table_is_named(self):
        status, out = self.run_on({"widgets/Button.h": ""})
        self.assertEqual(status, 2, out)
        self.assertIn("src/widgets/Button.h: its folder is not in the layer table", out)


if __name__ == "__main__":
    unittest.main()
