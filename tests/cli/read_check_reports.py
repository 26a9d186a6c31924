"""Reads the reports of trellisway-cli check back with independent readers.

Usage: read_check_reports.py REPORT.xml REPORT.sarif SCHEMA.json

The JUnit report must parse with Python's XML parser and have the shape CI
test viewers read: a <testsuites> root holding <testsuite> elements of
<testcase> elements, each failed case with one <failure>, and the tests,
failures and errors counts of every suite and of the root equal to what they
hold. The SARIF log must validate against the SARIF 2.1.0 JSON schema.
Prints one line per test case and per result, so the test compares them.
"""
import json
import sys
import xml.etree.ElementTree as ET

import jsonschema


def count(element, attribute):
    value = element.get(attribute)
    assert value is not None, f"{element.tag} has no {attribute}"
    return int(value)


def read_junit(path):
    root = ET.parse(path).getroot()
    assert root.tag == "testsuites", root.tag
    totals = {"tests": 0, "failures": 0, "errors": 0}
    for suite in root:
        assert suite.tag == "testsuite", suite.tag
        assert suite.get("name"), "a suite without a name"
        cases = list(suite)
        assert all(case.tag == "testcase" for case in cases)
        failed = [case for case in cases if case.find("failure") is not None]
        errors = [case for case in cases if case.find("error") is not None]
        assert count(suite, "tests") == len(cases)
        assert count(suite, "failures") == len(failed)
        assert count(suite, "errors") == len(errors)
        assert count(suite, "skipped") == 0
        totals["tests"] += len(cases)
        totals["failures"] += len(failed)
        totals["errors"] += len(errors)
        for case in cases:
            assert case.get("classname") and case.get("name"), "a case without its names"
            failures = case.findall("failure")
            assert len(failures) == 1, "a case with more or less than one failure"
            text = failures[0].text.replace("\n", " / ")
            print("junit", case.get("name"), "|", failures[0].get("message"), "|", text)
    for attribute, total in totals.items():
        assert count(root, attribute) == total, attribute


def read_sarif(path, schema_path):
    with open(path, encoding="utf-8") as f:
        log = json.load(f)
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    jsonschema.Draft7Validator(schema).validate(log)
    assert log["$schema"] == schema["$id"]
    for run in log["runs"]:
        rules = [rule["id"] for rule in run["tool"]["driver"]["rules"]]
        for result in run["results"]:
            assert rules[result["ruleIndex"]] == result["ruleId"]
            location = result["locations"][0]["physicalLocation"]
            line = location.get("region", {}).get("startLine", "-")
            print("sarif", location["artifactLocation"]["uri"], line, "|", result["message"]["text"])


def main(junit, sarif, schema):
    read_junit(junit)
    read_sarif(sarif, schema)


if __name__ == "__main__":
    main(*sys.argv[1:])
