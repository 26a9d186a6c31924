#pragma once

#include "core/linkcheck/BrokenLinkReport.h"

#include <string>
#include <vector>

// The broken-link report as a JUnit XML document, the test report that CI
// systems show natively: one suite "Broken links" with a failed test case
// per broken target (named after the target, its status as the failure's
// message), the failure's text listing each page that links to it with the
// link's name. Every text is escaped as XML character data.
//
//   <testsuites name="Trellisway link check" tests="1" failures="1" errors="0">
//     <testsuite name="Broken links" tests="1" failures="1" errors="0" skipped="0">
//       <testcase classname="Broken links" name="http://site/gone.html">
//         <failure message="Not Found (404)" type="Not Found (404)">Linked from:
//   http://site/ as "Gone"</failure>
class JunitReport {
public:
    static std::string write(const std::vector<BrokenTarget>& targets);
};
