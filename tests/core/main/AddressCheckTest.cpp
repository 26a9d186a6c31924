// Which typed addresses can start a site, and the words that say why the
// others cannot.
#include "core/main/AddressCheck.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* text;
    const char* problem; // empty: the address opens
};

// The empty case and the blank case both pass, as do a bare host, host:port and IP literals. A
// query is quoted back. A scheme other than http or https is named with its colon. Port 99999 is
// unreadable. A missing host, a space in the host or a forbidden character in the host each get
// their own words. A non-HTML extension is named, with or without a scheme.
const AddressCase kAddressCases[] = {
    { "", "" },
    { "   ", "" },
    { "http://example.com/", "" },
    { "HTTPS://example.com/docs/index.html", "" },
    { "example.com", "" },
    { "localhost:8080", "" },
    { "http://127.0.0.1:8080/a.htm", "" },
    { "http://[::1]:8080/", "" },
    { "http://x.org/cgi-bin/search?q=a",
        "The address carries query arguments (\"?q=a\"); a site is explored from a page without them." },
    { "http://x.org/index.html?lang=en",
        "The address carries query arguments (\"?lang=en\"); a site is explored from a page without them." },
    { "ftp://x.org/",
        "Trellisway explores web sites over http and https; a \"ftp:\" address cannot be fetched." },
    { "mailto:me@x.org",
        "Trellisway explores web sites over http and https; a \"mailto:\" address cannot be fetched." },
    { "file:///tmp/a.html",
        "Trellisway explores web sites over http and https; a \"file:\" address cannot be fetched." },
    { "javascript:alert(1)",
        "Trellisway explores web sites over http and https; a \"javascript:\" address cannot be fetched." },
    { "http://x.org:99999/",
        "This is not a web address Trellisway can read (check the port number and the punctuation)." },
    { "http://", "The address names no host: write it as http://host/page.html." },
    { "http:///index.html", "The address names no host: write it as http://host/page.html." },
    { "http://exa mple.com/", "The host name \"exa mple.com\" contains a space; a host name cannot." },
    { "http://ex*ample.com/", "The host name \"ex*ample.com\" contains characters a host name cannot have." },
    { "http://x.org/logo.png",
        "The address does not name an HTML page (its name ends in \".png\"); a site is explored from one of "
        "its "
        "pages." },
    { "x.org/manual.pdf",
        "The address does not name an HTML page (its name ends in \".pdf\"); a site is explored from one of "
        "its "
        "pages." },
};

class AddressCheckTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(AddressCheckTest, SaysWhyAnAddressCannotStartASite)
{
    // The text must match exactly, so any change to the wording has to be mirrored in the table.
    EXPECT_EQ(AddressCheck::problem(GetParam().text), GetParam().problem);
}

// Each row of the table runs as its own test instance.
INSTANTIATE_TEST_SUITE_P(Addresses, AddressCheckTest, ::testing::ValuesIn(kAddressCases));

} // namespace
